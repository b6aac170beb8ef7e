Begin Form Form1
   Width = 6000
   Height = 4000
   Begin Tessela.txt txtValor
      Left = 120
      Formato = 1
      Brilho = 3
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
End
