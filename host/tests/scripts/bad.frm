Begin Form Form1
   Caption = "x"
   Width = = 6000
End
