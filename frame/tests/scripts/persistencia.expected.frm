Begin Form Form1
   Caption = "Grupo"
   Width = 6000
   Height = 4500
   BackColor = &HFFFFFF&
   Begin Orvel_Control.Orvel Orvel1
      Left = 120
      Top = 120
      Width = 5400
      Height = 3600
      Caption = " Endereço "
      BackColor = &HFFFFFF&
      EstiloXP = False
      Begin TextBox Text1
         Left = 240
         Top = 360
         Width = 1800
         Height = 300
      End
      Begin TextBox Text2
         Left = 240
         Top = 780
         Width = 1800
         Height = 300
      End
      Begin CheckBox Option1
         Index = 0
         Left = 240
         Top = 1200
         Width = 1200
         Height = 300
      End
      Begin CheckBox Option1
         Index = 1
         Left = 1560
         Top = 1200
         Width = 1200
         Height = 300
      End
      Begin PictureBox Picture1
         Left = 2400
         Top = 360
         Width = 2400
         Height = 1200
         Begin TextBox Inner
            Left = 120
            Top = 120
            Width = 1200
            Height = 300
         End
      End
      Begin Label Label1
         Left = 240
         Top = 1680
         Width = 1200
         Height = 300
      End
      Begin Line Line1
         X1 = 240
         Y1 = 2160
         X2 = 4800
         Y2 = 2160
      End
   End
End
