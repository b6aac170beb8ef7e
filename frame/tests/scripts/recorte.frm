Begin Form frmRecorte
   Caption = "Recorte"
   Width = 7800
   Height = 3000
   BackColor = &H00FF8000&
   Begin Orvel_Control.Orvel OrvelEstreito
      Left = 150
      Top = 150
      Width = 3010
      Height = 1500
      Caption = " Dados "
      Begin Tessela.txt txtLargo
         Left = 120
         Top = 360
         Width = 4000
         Height = 300
         TabIndex = 0
      End
   End
   Begin Tessela.txt txtFracionado
      Left = 150
      Top = 1800
      Width = 3010
      Height = 300
      TabIndex = 1
   End
   Begin Tessela.txt txtDireita
      Left = 150
      Top = 2400
      Width = 3000
      Height = 300
      TabIndex = 3
   End
   Begin Tessela.txt txtLargura4000
      Left = 3300
      Top = 1800
      Width = 4000
      Height = 300
      TabIndex = 2
   End
End
