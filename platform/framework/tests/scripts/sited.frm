Begin Form Form1
   Caption = "Framework"
   Width = 6000
   Height = 4000
   Begin Tessela.txt txtNome
      Left = 120
      Top = 120
      Width = 2400
      TabIndex = 0
   End
   Begin FormkitTest.FrameworkCtrl.1 Ctl1
      Left = 3000
      Top = 120
      Width = 1500
      Height = 750
      TabIndex = 1
   End
End
