Begin Form frmDesenho
   Caption = "Desenho"
   Width = 9000
   Height = 4500
   BackColor = &H00FF8000&
   Begin PictureBox picCaixa
      Left = 150
      Top = 150
      Width = 1500
      Height = 1200
      TabIndex = 0
      BorderStyle = 1
      BackColor = &H0000FFFF&
      Begin TextBox txtLargo
         Left = 300
         Top = 300
         Width = 3000
         Height = 315
         TabIndex = 0
         BackColor = &H000000FF&
      End
   End
   Begin Shape shpCirculo
      Left = 1800
      Top = 150
      Width = 1500
      Height = 900
      Shape = 3
      FillStyle = 0
      FillColor = &H00FF0000&
   End
   Begin Shape shpOval
      Left = 3450
      Top = 150
      Width = 1500
      Height = 900
      Shape = 2
      FillStyle = 0
      FillColor = &H00FF0000&
   End
   Begin Shape shpRetangulo
      Left = 5100
      Top = 150
      Width = 1500
      Height = 900
      Shape = 0
   End
   Begin Shape shpQuadrado
      Left = 6750
      Top = 150
      Width = 1500
      Height = 900
      Shape = 1
   End
   Begin Shape shpArredondado
      Left = 1800
      Top = 1200
      Width = 1500
      Height = 900
      Shape = 4
   End
   Begin Shape shpQuadradoArredondado
      Left = 3450
      Top = 1200
      Width = 1500
      Height = 900
      Shape = 5
   End
   Begin CommandButton cmdPadrao
      Left = 150
      Top = 2400
      Width = 1200
      Height = 375
      TabIndex = 1
      Caption = "OK"
      Default = True
   End
   Begin CommandButton cmdOutro
      Left = 1500
      Top = 2400
      Width = 1200
      Height = 375
      TabIndex = 2
      Caption = "Outro"
   End
   Begin TextBox txtCampo
      Left = 3000
      Top = 2400
      Width = 1500
      Height = 315
      TabIndex = 3
      Text = ""
   End
   Begin TextBox txtDireita
      Left = 4800
      Top = 2400
      Width = 600
      Height = 315
      TabIndex = 4
      Alignment = 1
      Text = "1.234.567,89"
   End
End
