Begin Form Form1
   Caption = "Cadastro"
   Width = 6000
   Height = 4000
   Begin Tessela.txt txtCpf
      Left = 240
      Top = 360
      Width = 2000
      TabIndex = 0
      MaxLength = 14
      Formato = 2
      BeginProperty Font
         Name = "Verdana"
         Size = 8.25
         Charset = 0
         Weight = 400
         Underline = False
         Italic = False
         Strikethrough = False
      EndProperty
      SelStart = 14
      Text = "123.456.789-09"
   End
   Begin Tessela.txt txtValor
      Left = 240
      Top = 960
      Width = 2000
      TabIndex = 1
      Formato = 1
      EfetuaCalculos = True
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
   Begin TextBox Text3
      Left = 240
      Top = 1560
      TabIndex = 2
   End
End
