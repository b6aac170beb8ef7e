Begin Form Form1
   Caption = "Agenda"
   Left = 1500
   Top = 1500
   Width = 5000
   Height = 2400
   Begin Label lblData
      Left = 240
      Top = 120
      Width = 2400
      Height = 255
      Caption = "Data do retorno:"
   End
   Begin Tessela.txt txtData
      Left = 240
      Top = 360
      Width = 2400
      TabIndex = 0
      AtivarCalendário = True
      Formato = 13
   End
   Begin TextBox txtObs
      Left = 240
      Top = 960
      Width = 2400
      TabIndex = 1
   End
End
