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
   Begin CommandButton Command1
      Left = 120
      Top = 1560
      Width = 1200
      Height = 375
      TabIndex = 3
      Caption = "OK"
   End
   Begin TextBox Text3
      Left = 120
      Top = 2040
      Width = 1215
      Height = 285
      TabIndex = 4
      Text = "novo"
   End
   Begin PictureBox Picture1
      Left = 0
      Top = 0
      Width = 1215
      Height = 1215
      TabIndex = 5
      Begin Label Label1
         Left = 0
         Top = 0
         Width = 1215
         Height = 255
         TabIndex = 6
         Caption = "dentro"
      End
   End
End
