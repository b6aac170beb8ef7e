Begin Form frmControls
   Caption = "Controles ""intrínsecos"""
   Width = 6000
   Height = 4500
   Begin Label lblNome
      Left = 120
      Top = 120
      Width = 1200
      Height = 255
      Caption = "Nome:"
   End
   Begin TextBox txtNome
      Left = 1440
      Top = 120
      Width = 3000
      Height = 315
      TabIndex = 0
      Text = "José"
      MaxLength = 30
   End
   Begin CheckBox chkAtivo
      Left = 1440
      Top = 600
      Width = 2000
      Height = 255
      TabIndex = 1
      Caption = "Ativo"
      Value = 1
   End
   Begin ComboBox cboUf
      Left = 1440
      Top = 960
      Width = 1200
      Height = 315
      TabIndex = 2
   End
   Begin PictureBox picArea
      Left = 120
      Top = 1440
      Width = 4000
      Height = 1500
      TabIndex = 3
      BackColor = &HFFFFFF&
      Begin TextBox txtDentro
         Left = 120
         Top = 120
         Width = 2000
         Height = 315
         TabIndex = 0
         CausesValidation = False
      End
   End
   Begin CommandButton cmdNum
      Left = 120
      Top = 3120
      Width = 855
      Height = 375
      TabIndex = 4
      Index = 0
      Caption = "0"
   End
   Begin CommandButton cmdNum
      Left = 1080
      Top = 3120
      Width = 855
      Height = 375
      TabIndex = 5
      Index = 1
      Caption = "1"
   End
   Begin Line linSep
      X1 = 120
      Y1 = 3000
      X2 = 5800
      Y2 = 3000
   End
   Begin Shape shpMoldura
      Left = 4500
      Top = 120
      Width = 1200
      Height = 1200
      Shape = 2
   End
End
