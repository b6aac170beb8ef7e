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
      BeginProperty Font
         Name = "Verdana"
         Size = 8.25
         Charset = 0
         Weight = 400
         Underline = False
         Italic = False
         Strikethrough = False
      EndProperty
      Alignment = 1
      AceitaNegativos = True
      Text = "7,00"
   End
   Begin Tessela.txt txtQuantidade
      Left = 240
      Top = 840
      Width = 2000
      TabIndex = 1
      EfetuaCalculos = True
      MaxLength = 9
      Formato = 11
      BeginProperty Font
         Name = "Verdana"
         Size = 8.25
         Charset = 0
         Weight = 400
         Underline = False
         Italic = False
         Strikethrough = False
      EndProperty
   End
   Begin Tessela.txt txtData
      Left = 240
      Top = 1320
      Width = 2000
      TabIndex = 2
      MaxLength = 10
      Formato = 13
      BeginProperty Font
         Name = "Verdana"
         Size = 8.25
         Charset = 0
         Weight = 400
         Underline = False
         Italic = False
         Strikethrough = False
      EndProperty
   End
   Begin Tessela.txt txtNome
      Left = 240
      Top = 1800
      Width = 3000
      TabIndex = 3
      Text = "Maria"
      BeginProperty Font
         Name = "Verdana"
         Size = 8.25
         Charset = 0
         Weight = 400
         Underline = False
         Italic = False
         Strikethrough = False
      EndProperty
   End
   Begin TextBox Text1
      Left = 240
      Top = 2280
      TabIndex = 4
   End
End
