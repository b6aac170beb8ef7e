Begin Form Form1
   Caption = "Cadastro"
   Width = 6000
   Height = 4000
   Begin Tessela.txt txtValor
      Left = 240
      Top = 360
      Width = 2000
      TabIndex = 0
      CasasDecimais = 2
      MaxLength = 20
      Formato = 1
   End
   Begin Tessela.txt txtQuantidade
      Left = 240
      Top = 840
      Width = 2000
      TabIndex = 1
      EfetuaCalculos = True
      MaxLength = 9
      Formato = 11
   End
   Begin Tessela.txt txtData
      Left = 240
      Top = 1320
      Width = 2000
      TabIndex = 2
      MaxLength = 10
      Formato = 13
   End
   Begin Tessela.txt txtNome
      Left = 240
      Top = 1800
      Width = 3000
      TabIndex = 3
      Text = "Maria"
   End
   Begin TextBox Text1
      Left = 240
      Top = 2280
      TabIndex = 4
   End
End
