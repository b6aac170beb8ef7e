Begin Form frmShow
   Caption = "formhost show"
   BackColor = &H00FF8000&
   Width = 6000
   Height = 4000
   Begin Label lblTitulo
      Left = 240
      Top = 240
      Width = 3000
      Height = 255
      Caption = "Janela real"
   End
End
