Begin Form frmInput
   Caption = "Entrada"
   Width = 6000
   Height = 4000
   Begin TextBox Text1
      Left = 120
      Top = 120
      Width = 2000
      Height = 315
      TabIndex = 0
   End
   Begin TextBox Text2
      Left = 120
      Top = 600
      Width = 2000
      Height = 315
      TabIndex = 1
   End
   Begin CheckBox Check1
      Left = 120
      Top = 1080
      Width = 2000
      Height = 255
      TabIndex = 2
      Caption = "Marcar"
   End
   Begin CommandButton Command1
      Left = 120
      Top = 1560
      Width = 1200
      Height = 375
      TabIndex = 3
      Caption = "OK"
   End
End
