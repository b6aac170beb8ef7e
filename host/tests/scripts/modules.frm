Begin Form frmHost
   Caption = "Host"
   Width = 6000
   Height = 4000
   Begin FormhostTest.Dialogs Dialogs1
      Left = 120
      Top = 120
      Width = 1200
      Height = 600
      Caption = "diálogos"
      Count = 3
   End
   Begin FormkitTest.Probe.1 Probe1
      Left = 120
      Top = 840
      Width = 1200
      Height = 600
   End
End
