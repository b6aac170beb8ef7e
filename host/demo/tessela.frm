Begin Form frmTessela
   Caption = "formkit: Tessela txt"
   Width = 9300
   Height = 4500
   Begin Label lblNome
      Left = 240
      Top = 270
      Width = 1300
      Height = 255
      Caption = "Nome:"
   End
   Begin Tessela.txt txtNome
      Left = 1500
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
      Left = 1500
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
      Left = 1500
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
      Left = 1500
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
      Left = 1500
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
      Left = 1500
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
      Left = 1500
      Top = 2760
      Width = 3000
      TabIndex = 6
      Formato = 14
   End
   Begin Label lblObs
      Left = 240
      Top = 3210
      Width = 1300
      Height = 255
      Caption = "Observação:"
   End
   Begin Tessela.txt txtObs
      Left = 1500
      Top = 3180
      Width = 3000
      TabIndex = 7
   End
   Begin Label lblValor
      Left = 4800
      Top = 270
      Width = 1300
      Height = 255
      Caption = "Valor:"
   End
   Begin Tessela.txt txtValor
      Left = 6100
      Top = 240
      Width = 2900
      TabIndex = 8
      EfetuaCalculos = True
      Formato = 1
   End
   Begin Label lblSaldo
      Left = 4800
      Top = 690
      Width = 1300
      Height = 255
      Caption = "Saldo:"
   End
   Begin Tessela.txt txtSaldo
      Left = 6100
      Top = 660
      Width = 2900
      TabIndex = 9
      CasasDecimais = 2
      AceitaNegativos = True
      Formato = 12
   End
   Begin Label lblCodigo
      Left = 4800
      Top = 1110
      Width = 1300
      Height = 255
      Caption = "Código:"
   End
   Begin Tessela.txt txtCodigo
      Left = 6100
      Top = 1080
      Width = 2900
      TabIndex = 10
      MaxLength = 6
      Formato = 10
   End
   Begin Label lblQuantidade
      Left = 4800
      Top = 1530
      Width = 1300
      Height = 255
      Caption = "Quantidade:"
   End
   Begin Tessela.txt txtQuantidade
      Left = 6100
      Top = 1500
      Width = 2900
      TabIndex = 11
      Formato = 11
   End
   Begin Label lblDesconto
      Left = 4800
      Top = 1950
      Width = 1300
      Height = 255
      Caption = "Desconto:"
   End
   Begin Tessela.txt txtDesconto
      Left = 6100
      Top = 1920
      Width = 2900
      TabIndex = 12
      CasasDecimais = 2
      Formato = 5
   End
   Begin Label lblUf
      Left = 4800
      Top = 2370
      Width = 1300
      Height = 255
      Caption = "UF:"
   End
   Begin Tessela.txt txtUf
      Left = 6100
      Top = 2340
      Width = 2900
      TabIndex = 13
      MaxLength = 2
      Formato = 7
   End
   Begin Label lblEmail
      Left = 4800
      Top = 2790
      Width = 1300
      Height = 255
      Caption = "E-mail:"
   End
   Begin Tessela.txt txtEmail
      Left = 6100
      Top = 2760
      Width = 2900
      TabIndex = 14
      Formato = 8
   End
   Begin CommandButton cmdOk
      Left = 7920
      Top = 3600
      Width = 1080
      Height = 375
      TabIndex = 15
      Caption = "OK"
   End
End
