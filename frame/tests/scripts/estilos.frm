Begin Form Form1
   Caption = "Estilos"
   Width = 6000
   Height = 2400
   Begin Orvel_Control.Orvel OrvelXP
      Left = 120
      Top = 120
      Width = 2700
      Height = 1800
      Caption = " Dados "
      EstiloXP = True
      Begin Tessela.txt txtNome
         Left = 180
         Top = 420
         Width = 2280
         Text = "Maria da Silva"
      End
      Begin Tessela.txt txtCpf
         Left = 180
         Top = 1020
         Width = 2280
         Formato = 2
         MaxLength = 14
         Text = "123.456.789-09"
      End
   End
   Begin Orvel_Control.Orvel OrvelClassico
      Left = 3120
      Top = 120
      Width = 2700
      Height = 1800
      Caption = " Endereço "
      EstiloXP = False
      Begin Tessela.txt txtRua
         Left = 180
         Top = 420
         Width = 2280
         Text = "Rua das Flores"
      End
      Begin Tessela.txt txtCep
         Left = 180
         Top = 1020
         Width = 2280
         Formato = 4
         Text = "01.310-100"
      End
   End
End
