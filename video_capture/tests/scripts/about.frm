Begin Form Form1
   Caption = "Lumora"
   Width = 6000
   Height = 4000
   Begin LUMORA.LumoraCtrl.1 Lumora1
      Left = 120
      Top = 120
      Width = 2400
      Height = 1800
   End
End
