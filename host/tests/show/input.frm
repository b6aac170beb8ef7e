Begin Form frmEntrada
   Caption = "formhost show input"
   Width = 6000
   Height = 4000
   Begin TextBox Text1
      Left = 240
      Top = 240
      Width = 2400
      Height = 300
      Text = ""
   End
   Begin TextBox Text2
      Left = 240
      Top = 1200
      Width = 2400
      Height = 300
      Text = ""
   End
   Begin Label lblAlvo
      Left = 240
      Top = 2400
      Width = 1800
      Height = 300
      Caption = "Alvo"
   End
End
