Begin Form Form1
   Width = 6000
   Height = 4000
   Begin Tessela.txt txtValor
      Left = 120
      Formato = "moeda"
   End
End
