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
   Begin Orvel_Control.Orvel Frame1
      Left = 120
      Top = 2700
      Width = 2400
      Height = 1000
      TabIndex = 2
      Caption = " Moldura "
      Begin FormkitTest.FrameworkCtrl.1 Ctl3
         Left = 1500
         Top = 300
         Width = 1500
         Height = 600
         TabIndex = 3
      End
   End
End
