Begin Form frmDemo
   Caption = "formkit: demonstração"
   Width = 7200
   Height = 4800
   Begin Label lblNome
      Left = 240
      Top = 300
      Width = 1200
      Height = 255
      Caption = "Nome:"
   End
   Begin TextBox txtNome
      Left = 1560
      Top = 240
      Width = 3600
      Height = 315
      TabIndex = 0
   End
   Begin Label lblUf
      Left = 240
      Top = 780
      Width = 1200
      Height = 255
      Caption = "Estado:"
   End
   Begin ComboBox cboUf
      Left = 1560
      Top = 720
      Width = 1800
      Height = 315
      TabIndex = 1
   End
   Begin CheckBox chkAtivo
      Left = 1560
      Top = 1200
      Width = 2400
      Height = 255
      TabIndex = 2
      Caption = "Cliente ativo"
   End
   Begin PictureBox picResumo
      Left = 240
      Top = 1680
      Width = 6480
      Height = 1800
      TabIndex = 3
      BackColor = &H00FFFFFF&
      Begin Label lblResumo
         Left = 120
         Top = 120
         Width = 6000
         Height = 255
         Caption = "Resumo"
      End
      Begin Shape shpMarca
         Left = 5400
         Top = 600
         Width = 720
         Height = 720
         Shape = 3
      End
   End
   Begin Line linSep
      X1 = 240
      Y1 = 3600
      X2 = 6720
      Y2 = 3600
   End
   Begin CommandButton cmdOk
      Left = 4320
      Top = 3780
      Width = 1200
      Height = 375
      TabIndex = 4
      Caption = "OK"
      Default = True
   End
   Begin CommandButton cmdCancelar
      Left = 5640
      Top = 3780
      Width = 1200
      Height = 375
      TabIndex = 5
      Caption = "Cancelar"
      Cancel = True
   End
End
