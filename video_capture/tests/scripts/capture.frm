Begin Form Form1
   Caption = "Captura"
   Width = 9000
   Height = 6000
   Begin Tessela.txt txtNome
      Left = 120
      Top = 120
      Width = 2400
      TabIndex = 0
   End
   Begin LUMORA.LumoraCtrl.1 Cam1
      Left = 3000
      Top = 120
      Width = 4800
      Height = 3600
      TabIndex = 1
   End
   Begin Orvel_Control.Orvel Frame1
      Left = 120
      Top = 3900
      Width = 5400
      Height = 1900
      TabIndex = 2
      Caption = " Moldura "
      Begin LUMORA.LumoraCtrl.1 Cam2
         Left = 120
         Top = 240
         Width = 2400
         Height = 1500
         TabIndex = 3
      End
      Begin Tessela.txt txtObs
         Left = 2700
         Top = 600
         Width = 2400
         TabIndex = 4
      End
   End
End
