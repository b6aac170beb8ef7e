Begin Form Form1
   Width = 6000
   Height = 4000
   Begin Tessela.txt txtValor
      Left = 120
      Width = 2147483647
   End
End
