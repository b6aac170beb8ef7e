// cadastro: a registration form on formkit. The person fills in the name, CPF, CEP, date of birth
// and salary in text boxes that format and check what is typed; OK appends the record to a CSV file.
//
//   cadastro [--form FILE] [--csv FILE] [--script FILE]
//
// --script runs a formhost script against the form headless (scripted input for tests) and exits
// with 1 when an expectation failed; otherwise the form opens in a window until it is closed.

#include <formkit/formkit.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Options {
    std::string form;
    std::string csv = "cadastros.csv";
    std::string script;
};

int usage() {
    std::cerr << "usage: cadastro [--form FILE] [--csv FILE] [--script FILE]\n";
    return 2;
}

// The form file beside the program.
std::string default_form() {
    std::error_code ec;
    auto const exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? "cadastro.frm" : (exe.parent_path() / "cadastro.frm").string();
}

// One CSV field: quoted when it holds a separator, a quote or a line break.
std::string csv_field(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

struct Field {
    const char* control;
    const char* label; // for the status line
    const char* column;
};

const Field kFields[] = {
    {"txtNome", "Nome", "nome"},
    {"txtCpf", "CPF", "cpf"},
    {"txtCep", "CEP", "cep"},
    {"txtNascimento", "Nascimento", "nascimento"},
    {"txtSalario", "Salário", "salario"},
};

class Cadastro {
public:
    Cadastro(formkit::Form& form, std::string csv) : m_form(form), m_csv(std::move(csv)) {}

    formkit::Status connect() {
        auto ok = m_form.control("cmdOk");
        if (!ok) return ok.error();
        ok->on("Click", [this](formkit::Event&) { save(); });
        auto sair = m_form.control("cmdSair");
        if (!sair) return sair.error();
        sair->on("Click", [this](formkit::Event&) { (void)m_form.close(); });
        return {};
    }

private:
    void status(const std::string& text) {
        if (auto label = m_form.control("lblStatus")) (void)label->set("Caption", text);
    }

    // The text boxes have checked and formatted their values when they lost the focus; here every
    // field must be filled in.
    void save() {
        std::vector<std::string> values;
        for (auto const& field : kFields) {
            auto control = m_form.control(field.control);
            if (!control) return status("Erro: " + control.error().description);
            auto text = control->get<std::string>("Text");
            if (!text) return status("Erro: " + text.error().text());
            if (text->find_first_not_of(' ') == std::string::npos) {
                (void)control->focus();
                return status(std::string("Preencha o campo ") + field.label + ".");
            }
            values.push_back(*text);
        }
        bool const fresh = !std::filesystem::exists(m_csv) || std::filesystem::file_size(m_csv) == 0;
        std::ofstream out(m_csv, std::ios::app | std::ios::binary);
        if (fresh) {
            for (std::size_t i = 0; i < std::size(kFields); ++i)
                out << (i ? "," : "") << kFields[i].column;
            out << "\r\n";
        }
        for (std::size_t i = 0; i < values.size(); ++i)
            out << (i ? "," : "") << csv_field(values[i]);
        out << "\r\n";
        out.flush();
        if (!out) return status("Erro: não foi possível gravar " + m_csv);
        ++m_saved;
        for (auto const& field : kFields)
            if (auto control = m_form.control(field.control)) (void)control->set("Text", "");
        if (auto nome = m_form.control("txtNome")) (void)nome->focus();
        status("Cadastro gravado (" + std::to_string(m_saved) + ").");
    }

    formkit::Form& m_form;
    std::string m_csv;
    int m_saved = 0;
};

} // namespace

int main(int argc, char** argv) {
    Options options;
    options.form = default_form();
    for (int i = 1; i < argc; ++i) {
        std::string const arg = argv[i];
        if ((arg == "--form" || arg == "--csv" || arg == "--script") && i + 1 < argc) {
            (arg == "--form" ? options.form : arg == "--csv" ? options.csv : options.script) = argv[++i];
        } else {
            return usage();
        }
    }

    if (auto const started = formkit::start(); !started) {
        std::cerr << "cadastro: " << started.error().text() << '\n';
        return 1;
    }
    auto form = formkit::Form::load(options.form);
    if (!form) {
        std::cerr << "cadastro: " << form.error().description << '\n';
        return 2;
    }
    Cadastro cadastro(*form, options.csv);
    if (auto const connected = cadastro.connect(); !connected) {
        std::cerr << "cadastro: " << connected.error().text() << '\n';
        return 1;
    }

    bool const windowed = options.script.empty();
    if (auto const shown = form->show(windowed ? formkit::Display::Window : formkit::Display::Headless);
        !shown) {
        std::cerr << "cadastro: " << shown.error().description << '\n';
        return 1;
    }
    if (!options.script.empty()) {
        std::ifstream in(options.script, std::ios::binary);
        if (!in) {
            std::cerr << "cadastro: " << options.script << ": cannot be read\n";
            return 2;
        }
        std::ostringstream text;
        text << in.rdbuf();
        auto const outcome = form->run_script(text.str());
        if (!outcome) {
            std::cerr << "cadastro: " << outcome.error().description << '\n';
            return 2;
        }
        std::cout << outcome->output;
        return outcome->passed ? 0 : 1;
    }
    // The loop ends when the window is closed or Sair unloads the form.
    return formkit::run() ? 0 : 1;
}
