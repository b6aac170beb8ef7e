Begin Form frmCadastro
   Caption = "Cadastro"
   Width = 6600
   Height = 4500
   Begin Orvel_Control.Orvel fraDados
      Left = 120
      Top = 120
      Width = 6240
      Height = 2760
      Caption = " Dados pessoais "
      Begin Label lblNome
         Left = 240
         Top = 390
         Width = 1300
         Height = 255
         Caption = "Nome:"
      End
      Begin Tessela.txt txtNome
         Left = 1680
         Top = 360
         Width = 4200
         TabIndex = 0
         MaxLength = 60
         Formato = 9
      End
      Begin Label lblCpf
         Left = 240
         Top = 840
         Width = 1300
         Height = 255
         Caption = "CPF:"
      End
      Begin Tessela.txt txtCpf
         Left = 1680
         Top = 810
         Width = 2400
         TabIndex = 1
         MaxLength = 14
         Formato = 2
      End
      Begin Label lblCep
         Left = 240
         Top = 1290
         Width = 1300
         Height = 255
         Caption = "CEP:"
      End
      Begin Tessela.txt txtCep
         Left = 1680
         Top = 1260
         Width = 2400
         TabIndex = 2
         Formato = 4
      End
      Begin Label lblNascimento
         Left = 240
         Top = 1740
         Width = 1300
         Height = 255
         Caption = "Nascimento:"
      End
      Begin Tessela.txt txtNascimento
         Left = 1680
         Top = 1710
         Width = 2400
         TabIndex = 3
         Formato = 13
      End
      Begin Label lblSalario
         Left = 240
         Top = 2190
         Width = 1300
         Height = 255
         Caption = "Salário:"
      End
      Begin Tessela.txt txtSalario
         Left = 1680
         Top = 2160
         Width = 2400
         TabIndex = 4
         Formato = 1
      End
   End
   Begin CommandButton cmdOk
      Left = 3600
      Top = 3000
      Width = 1200
      Height = 375
      TabIndex = 5
      Caption = "OK"
   End
   Begin CommandButton cmdSair
      Left = 4920
      Top = 3000
      Width = 1200
      Height = 375
      TabIndex = 6
      Caption = "Sair"
   End
   Begin Label lblStatus
      Left = 120
      Top = 3540
      Width = 6240
      Height = 255
      Caption = ""
   End
End
