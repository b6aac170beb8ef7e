Begin Form frmTessela
   Caption = "formkit: Tessela txt"
   Width = 6000
   Height = 5200
   Begin Label lblNome
      Left = 240
      Top = 270
      Width = 1300
      Height = 255
      Caption = "Nome:"
   End
   Begin Tessela.txt txtNome
      Left = 1600
      Top = 240
      Width = 3000
      TabIndex = 0
      Formato = 9
   End
   Begin Label lblCpf
      Left = 240
      Top = 690
      Width = 1300
      Height = 255
      Caption = "CPF:"
   End
   Begin Tessela.txt txtCpf
      Left = 1600
      Top = 660
      Width = 3000
      TabIndex = 1
      MaxLength = 14
      Formato = 2
   End
   Begin Label lblCnpj
      Left = 240
      Top = 1110
      Width = 1300
      Height = 255
      Caption = "CNPJ:"
   End
   Begin Tessela.txt txtCnpj
      Left = 1600
      Top = 1080
      Width = 3000
      TabIndex = 2
      MaxLength = 18
      Formato = 3
   End
   Begin Label lblCep
      Left = 240
      Top = 1530
      Width = 1300
      Height = 255
      Caption = "CEP:"
   End
   Begin Tessela.txt txtCep
      Left = 1600
      Top = 1500
      Width = 3000
      TabIndex = 3
      Formato = 4
   End
   Begin Label lblTelefone
      Left = 240
      Top = 1950
      Width = 1300
      Height = 255
      Caption = "Telefone:"
   End
   Begin Tessela.txt txtTelefone
      Left = 1600
      Top = 1920
      Width = 3000
      TabIndex = 4
      Formato = 6
   End
   Begin Label lblData
      Left = 240
      Top = 2370
      Width = 1300
      Height = 255
      Caption = "Nascimento:"
   End
   Begin Tessela.txt txtData
      Left = 1600
      Top = 2340
      Width = 3000
      TabIndex = 5
      AtivarCalendário = True
      Formato = 13
   End
   Begin Label lblHora
      Left = 240
      Top = 2790
      Width = 1300
      Height = 255
      Caption = "Hora:"
   End
   Begin Tessela.txt txtHora
      Left = 1600
      Top = 2760
      Width = 3000
      TabIndex = 6
      Formato = 14
   End
   Begin Label lblValor
      Left = 240
      Top = 3210
      Width = 1300
      Height = 255
      Caption = "Valor:"
   End
   Begin Tessela.txt txtValor
      Left = 1600
      Top = 3180
      Width = 3000
      TabIndex = 7
      EfetuaCalculos = True
      Formato = 1
   End
   Begin Label lblSaldo
      Left = 240
      Top = 3630
      Width = 1300
      Height = 255
      Caption = "Saldo:"
   End
   Begin Tessela.txt txtSaldo
      Left = 1600
      Top = 3600
      Width = 3000
      TabIndex = 8
      CasasDecimais = 2
      AceitaNegativos = True
      Formato = 12
   End
   Begin Label lblCodigo
      Left = 240
      Top = 4050
      Width = 1300
      Height = 255
      Caption = "Código:"
   End
   Begin Tessela.txt txtCodigo
      Left = 1600
      Top = 4020
      Width = 3000
      TabIndex = 9
      MaxLength = 6
      Formato = 10
   End
   Begin CommandButton cmdOk
      Left = 4680
      Top = 4560
      Width = 1080
      Height = 375
      TabIndex = 10
      Caption = "OK"
   End
End
