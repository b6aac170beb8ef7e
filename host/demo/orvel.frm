Begin Form frmOrvel
   Caption = "formkit: Orvel"
   Width = 6600
   Height = 3000
   Begin Orvel_Control.Orvel OrvelDados
      Left = 120
      Top = 120
      Width = 3000
      Height = 2400
      Caption = " Dados "
      EstiloXP = True
      Begin Tessela.txt txtNome
         Left = 180
         Top = 420
         Width = 2580
         Formato = 9
         Text = "Maria da Silva"
      End
      Begin Tessela.txt txtCpf
         Left = 180
         Top = 960
         Width = 2580
         Formato = 2
         MaxLength = 14
         Text = "123.456.789-09"
      End
      Begin Tessela.txt txtCodigo
         Left = 180
         Top = 1500
         Width = 2580
         Text = "A-1043"
      End
   End
   Begin Orvel_Control.Orvel OrvelEndereco
      Left = 3360
      Top = 120
      Width = 3000
      Height = 2400
      Caption = " Endereço "
      EstiloXP = False
      Begin Tessela.txt txtRua
         Left = 180
         Top = 420
         Width = 2580
         Text = "Rua das Flores, 100"
      End
      Begin Tessela.txt txtCep
         Left = 180
         Top = 960
         Width = 2580
         Formato = 4
         Text = "01.310-100"
      End
   End
End
