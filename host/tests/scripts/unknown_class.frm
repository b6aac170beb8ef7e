Begin Form Form1
   Caption = "x"
   Begin TextBox Text1
      Left = 120
   End
   Begin Foo.Bar Thing1
      Left = 240
   End
End
