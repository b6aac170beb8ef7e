// Typing into the text box txt through the whole pipeline (key down, KeyPress, the mask with its
// nested keys, key up, Change, then a repaint of the form), against the same typing into the
// runtime's plain edit field TextBox in the same run.

#include "text_box/control/txt.h"

#include "platform/gdi/Surface.h"
#include "platform/runtime/controls/Form.h"
#include "platform/runtime/controls/KeySequence.h"
#include "platform/runtime/conversions/RegionalSettings.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

using namespace fk;

namespace {

void check(const core::Status& status, const char* what) {
    if (status) return;
    std::fprintf(stderr, "%s: %s\n", what, core::to_utf8(status.error().description).c_str());
    std::abort();
}

// A shown form holding one field that has the focus, and the surface its repaints go to.
class Bancada {
public:
    enum class Campo { Txt, TextBox };

    Bancada(Campo campo, std::int32_t formato) : m_tela(200, 40) {
        vb::set_regional_settings(vb::RegionalSettings::brazilian_portuguese());
        m_form = vb::Form::create(u"Form1").release_value();
        check(m_form->move(0, 0, 3000, 600), "form size");
        if (campo == Campo::Txt) {
            m_txt = com::make_com<tessela::txt>();
            auto placed =
                m_form->add_object(com::ComPtr<com::IUnknown>(m_txt->unknown()), u"Tessela.txt", u"txt1");
            check(placed ? core::Status() : core::Status(placed.error()), "place txt");
            check((*placed)->move(0, 0, 3000, 300), "txt size");
            m_txt->let_Formato(formato);
            m_edit = &m_txt->edit();
        } else {
            auto added = m_form->add(u"TextBox", u"Text1");
            check(added ? core::Status() : core::Status(added.error()), "add TextBox");
            m_edit = static_cast<vb::TextBox*>(*added);
            check(m_edit->move(0, 0, 3000, 300), "TextBox size");
        }
        check(m_form->show(), "show");
        check(m_form->set_focus(*m_edit), "focus");
    }
    ~Bancada() {
        (void)m_form->unload();
        m_form.reset();
    }

    // The text and the caret at its end, before typing.
    void comeca(std::u16string_view texto) {
        check(m_edit->set_Text(texto), "text");
        check(m_edit->set_SelStart(std::int32_t(texto.size())), "caret");
    }
    // One key stroke typed by the user, then the repaint it brings.
    void tecla(char16_t c) {
        check(m_form->send_key(vb::key_stroke_for_character(c)), "key");
        check(m_form->render(m_tela, {0, 0}), "repaint");
        benchmark::DoNotOptimize(m_tela.pixel(10, 10));
    }
    const core::String& texto() const { return m_edit->Text(); }

private:
    std::unique_ptr<vb::Form> m_form;
    com::ComPtr<tessela::txt> m_txt;
    vb::TextBox* m_edit = nullptr;
    gdi::Surface m_tela;
};

constexpr std::int32_t Nenhum = 0, Cpf = 2, CNPJ = 3;

// One key stroke after a given text: "4" after "123" in a CPF puts in the dot through InsereMascara
// (three nested navigation keys) before the digit; "2" after "1" is a plain accepted digit.
void keystroke(benchmark::State& state, Bancada::Campo campo, std::int32_t formato, std::u16string antes,
               char16_t c, std::u16string depois) {
    Bancada b(campo, formato);
    for (auto _ : state) {
        state.PauseTiming();
        b.comeca(antes);
        state.ResumeTiming();
        b.tecla(c);
    }
    if (b.texto() != depois) state.SkipWithError("unexpected text");
}

void BM_Keystroke_TxtCpfMask(benchmark::State& state) {
    keystroke(state, Bancada::Campo::Txt, Cpf, u"123", u'4', u"123.4");
}
void BM_Keystroke_TxtCpfDigit(benchmark::State& state) {
    keystroke(state, Bancada::Campo::Txt, Cpf, u"1", u'2', u"12");
}
void BM_Keystroke_TextBox(benchmark::State& state) {
    keystroke(state, Bancada::Campo::TextBox, Nenhum, u"123", u'4', u"1234");
}
BENCHMARK(BM_Keystroke_TxtCpfMask);
BENCHMARK(BM_Keystroke_TxtCpfDigit);
BENCHMARK(BM_Keystroke_TextBox);

// A whole CNPJ typed key by key, each key repainted: fourteen digits into the masked field (the
// four literals go in by themselves), against the eighteen characters of the same text typed into
// a plain edit field.
void typing(benchmark::State& state, Bancada::Campo campo, std::int32_t formato, std::u16string teclas) {
    Bancada b(campo, formato);
    for (auto _ : state) {
        b.comeca(u"");
        for (char16_t c : teclas)
            b.tecla(c);
    }
    if (b.texto() != u"12.345.678/0001-95") state.SkipWithError("unexpected text");
    state.SetItemsProcessed(state.iterations() * std::int64_t(teclas.size()));
}

void BM_TypeCnpj_Txt(benchmark::State& state) {
    typing(state, Bancada::Campo::Txt, CNPJ, u"12345678000195");
}
void BM_TypeCnpj_TextBox(benchmark::State& state) {
    typing(state, Bancada::Campo::TextBox, Nenhum, u"12.345.678/0001-95");
}
BENCHMARK(BM_TypeCnpj_Txt);
BENCHMARK(BM_TypeCnpj_TextBox);

// One key at the end of a text of N characters already typed (Nenhum), in both fields: what grows
// with N is the edit field's own text and its painting, the same in both; the text box's key
// handling adds the same cost whatever was typed before.
void BM_Keystroke_TxtAfterN(benchmark::State& state) {
    const std::u16string antes(std::size_t(state.range(0)), u'a');
    keystroke(state, Bancada::Campo::Txt, Nenhum, antes, u'b', antes + u'b');
}
void BM_Keystroke_TextBoxAfterN(benchmark::State& state) {
    const std::u16string antes(std::size_t(state.range(0)), u'a');
    keystroke(state, Bancada::Campo::TextBox, Nenhum, antes, u'b', antes + u'b');
}
BENCHMARK(BM_Keystroke_TxtAfterN)->Arg(0)->Arg(64)->Arg(1024)->ArgName("typed");
BENCHMARK(BM_Keystroke_TextBoxAfterN)->Arg(0)->Arg(64)->Arg(1024)->ArgName("typed");

} // namespace
