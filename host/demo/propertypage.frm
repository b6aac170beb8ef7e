Begin Form frmPagina
   Caption = "formkit: Formatação"
   Width = 6000
   Height = 2400
   Begin Label lblValor
      Left = 240
      Top = 390
      Width = 1300
      Height = 255
      Caption = "Valor:"
   End
   Begin Tessela.txt txtValor
      Left = 1600
      Top = 360
      Width = 3000
      TabIndex = 0
      CasasDecimais = 2
      MaxLength = 20
      Formato = 1
   End
   Begin Label lblQuantidade
      Left = 240
      Top = 870
      Width = 1300
      Height = 255
      Caption = "Quantidade:"
   End
   Begin Tessela.txt txtQuantidade
      Left = 1600
      Top = 840
      Width = 3000
      TabIndex = 1
   End
End
