Begin Form Form1
   Width = 6000
   Height = 4000
   Begin Tessela.txt txtValor
      Left = 120
      Formato = 1
      Brilho = 3
   End
End
