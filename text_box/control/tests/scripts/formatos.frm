Begin Form Form1
   Caption = "Formatos"
   Width = 6000
   Height = 5200
   Begin Tessela.txt txtNome
      Left = 240
      Top = 120
      Width = 2400
      TabIndex = 0
      Formato = 0
   End
   Begin Tessela.txt txtCpf
      Left = 240
      Top = 540
      Width = 2400
      TabIndex = 1
      MaxLength = 14
      Formato = 2
   End
   Begin Tessela.txt txtCnpj
      Left = 240
      Top = 960
      Width = 2400
      TabIndex = 2
      MaxLength = 18
      Formato = 3
   End
   Begin Tessela.txt txtCep
      Left = 240
      Top = 1380
      Width = 2400
      TabIndex = 3
      Formato = 4
   End
   Begin Tessela.txt txtTelefone
      Left = 240
      Top = 1800
      Width = 2400
      TabIndex = 4
      Formato = 6
   End
   Begin Tessela.txt txtData
      Left = 240
      Top = 2220
      Width = 2400
      TabIndex = 5
      AtivarCalendário = True
      Formato = 13
   End
   Begin Tessela.txt txtHora
      Left = 240
      Top = 2640
      Width = 2400
      TabIndex = 6
      Formato = 14
   End
   Begin Tessela.txt txtValor
      Left = 240
      Top = 3060
      Width = 2400
      TabIndex = 7
      EfetuaCalculos = True
      Formato = 1
   End
   Begin Tessela.txt txtSaldo
      Left = 240
      Top = 3480
      Width = 2400
      TabIndex = 8
      CasasDecimais = 2
      AceitaNegativos = True
      Formato = 12
   End
   Begin Tessela.txt txtPercentual
      Left = 240
      Top = 3900
      Width = 2400
      TabIndex = 9
      CasasDecimais = 1
      Formato = 5
   End
   Begin Tessela.txt txtCodigo
      Left = 240
      Top = 4320
      Width = 2400
      TabIndex = 10
      MaxLength = 6
      Formato = 10
   End
   Begin TextBox txtFim
      Left = 3000
      Top = 120
      TabIndex = 20
   End
End
