/*
 * Edits the configuration row shared by all users and saves it to the server. The constructor
 * builds four group boxes in two columns and sets default values. The first show runs FormShow
 * once: it reads the row into DM->MemConfig and, only when a row came back, enables OK and fills
 * the fields through CarregaCampos. Picking a photo copies it into the program folder and previews
 * it through ExibeFoto and showPhoto. BotaoOKClick writes an edited copy of the row to the server
 * and replaces DM->MemConfig and the DM values only after that succeeds. It then writes the theme
 * and photo to the local config file, if one exists, and applies the theme. Failures in those last
 * steps come back as a warning, not as a failed save.
 */
#include "client/settings/tformt03_conf_altera.h"

#include "client/data/clientconfig.h"
#include "client/data/functab_geral.h"
#include "client/data/kelvadroerror.h"
#include "client/data/tdm.h"
#include "client/widgets/styles.h"
#include "protocol/tablecodes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Shown by showPhoto whenever the chosen file cannot be loaded; '\r' breaks the line in the
// message box.
const QString kFotoInvalida = QStringLiteral(
    "Não foi possível exibir a foto selecionada. É possível que o arquivo não exista.\rou não "
    "esteja no formato válido(JPG). Verifique e tente novamente. ");

// The range clamps every later setValue, so a stored value outside it is shown, and saved back, as
// the nearest bound. For example, a stored margin of 5 becomes 10 in frMargem, whose range is 10
// to 90.
QSpinBox *spin(QWidget *parent, const char *name, int min, int max)
{
    auto *s = new QSpinBox(parent);
    s->setObjectName(QLatin1String(name));
    s->setRange(min, max);
    return s;
}

// A check box without a tab stop is skipped by Tab but still takes focus when clicked.
QCheckBox *check(QWidget *parent, const char *name, const QString &caption, bool tabStop)
{
    auto *c = new QCheckBox(caption, parent);
    c->setObjectName(QLatin1String(name));
    if (!tabStop)
        c->setFocusPolicy(Qt::ClickFocus);
    return c;
}

// Italic, word-wrapped note label used under the photo field and the option boxes.
QLabel *nota(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    QFont f = l->font();
    f.setItalic(true);
    l->setFont(f);
    l->setWordWrap(true); // beside the picture the box leaves less than a line's width
    return l;
}

} // namespace

TFormT03_CONF_Altera::TFormT03_CONF_Altera(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormT03_CONF_Altera"));
    setWindowTitle(QStringLiteral("Configuração do sistema comum a todos os usuários."));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(968, 449);

    auto *raiz = new QVBoxLayout(this);
    auto *colunas = new QHBoxLayout;
    raiz->addLayout(colunas, 1);
    auto *esquerda = new QVBoxLayout;
    auto *direita = new QVBoxLayout;
    // Equal stretch factors give the two columns the same share of the width.
    colunas->addLayout(esquerda, 1);
    colunas->addLayout(direita, 1);

    auto *relatorios = new QGroupBox(QStringLiteral(" Dados para Emissão de Relatórios "), this);
    auto *gr = new QGridLayout(relatorios);
    frRodape = new QLineEdit(relatorios);
    frRodape->setObjectName(QStringLiteral("frRodape"));
    // setText also obeys the limit, so a stored footer longer than 60 characters is cut when
    // loaded, and saved cut on OK.
    frRodape->setMaxLength(60);
    frMargem = spin(relatorios, "frMargem", 10, 90);
    CheckRelat =
        check(relatorios, "CheckRelat",
              QStringLiteral("Exibir os relatórios com o mesmo tamanho da tela principal."), true);
    gr->addWidget(new QLabel(QStringLiteral("Rodapé"), relatorios), 0, 0);
    gr->addWidget(frRodape, 0, 1);
    gr->addWidget(new QLabel(QStringLiteral("Margem Superior nos Relatórios"), relatorios), 1, 0);
    gr->addWidget(frMargem, 1, 1, Qt::AlignLeft);
    gr->addWidget(CheckRelat, 2, 0, 1, 2);
    esquerda->addWidget(relatorios);

    auto *tema = new QGroupBox(
        QStringLiteral(" Escolha o tema desejado para a aparência do programa "), this);
    auto *gt = new QVBoxLayout(tema);
    ComboBox1 = new QComboBox(tema);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    gt->addWidget(ComboBox1);
    esquerda->addWidget(tema);

    auto *foto = new QGroupBox(
        QStringLiteral(" Nome  do arquivo contendo a foto para tela principal "), this);
    auto *gf = new QGridLayout(foto);
    frArquivo = new QLineEdit(foto);
    frArquivo->setObjectName(QStringLiteral("frArquivo"));
    frArquivoBotao = new QToolButton(foto);
    frArquivoBotao->setObjectName(QStringLiteral("frArquivoBotao"));
    frArquivoBotao->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    Image1 = new QLabel(foto);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(211, 169);
    Image1->setAlignment(Qt::AlignCenter);
    gf->addWidget(frArquivo, 0, 0);
    gf->addWidget(frArquivoBotao, 0, 1);
    gf->addWidget(nota(QStringLiteral("Observações: O arquivo deve estar no formato JPG. "), foto),
                  1, 0, 1, 2);
    gf->addWidget(nota(QStringLiteral(" A alteração só terá efeito na próxima vez que o programa "
                                      "for iniciado."),
                       foto),
                  2, 0, 1, 2);
    // The preview spans rows 0 to 3 of the third column, beside the file field, the button and
    // both notes.
    gf->addWidget(Image1, 0, 2, 4, 1);
    esquerda->addWidget(foto);

    auto *diversos = new QGroupBox(QStringLiteral(" Opções Diversas "), this);
    auto *gd = new QGridLayout(diversos);
    // Decimal places for values and quantities are each limited to 0 to 5.
    frDecimaisVal = spin(diversos, "frDecimaisVal", 0, 5);
    frDecimaisQtd = spin(diversos, "frDecimaisQtd", 0, 5);
    CheckOnlyUser =
        check(diversos, "CheckOnlyUser",
              QStringLiteral("Somente quem incluiu pode alterar entradas, saídas, etc."), false);
    CheckOnlyUser->setToolTip(QStringLiteral(
        "Somente o usuário (ou o Admnistrador) que incluiu as entradas, saídas, pedidos, "
        "requisições, perdas e empréstimos poderá alterá-los."));
    frCriarAtalho =
        check(diversos, "frCriarAtalho",
              QStringLiteral("Criar atalho do programa na área de trabalho do Windows."), false);
    frAvisoEstoq = check(
        diversos, "frAvisoEstoq",
        QStringLiteral("Avisar se o item atingiu o estoque mínimo após o lançamento."), false);
    frUsarCustoMedio =
        check(diversos, "frUsarCustoMedio",
              QStringLiteral("Utilizar o custo médio ao invés do último valor de custo."), false);
    // Row counter for the options grid; each post-increment moves the next widget one row down.
    int linha = 0;
    gd->addWidget(new QLabel(QStringLiteral("Qtd. de casas decimais para os valores"), diversos),
                  linha, 0);
    gd->addWidget(frDecimaisVal, linha++, 1, Qt::AlignLeft);
    gd->addWidget(
        new QLabel(QStringLiteral("Qtd. de casas decimais para as quantidades"), diversos), linha,
        0);
    gd->addWidget(frDecimaisQtd, linha++, 1, Qt::AlignLeft);
    gd->addWidget(CheckOnlyUser, linha++, 0, 1, 2);
    gd->addWidget(nota(QStringLiteral("* Disponível a partir da versão 1.2 (Set/2023)"), diversos),
                  linha++, 0, 1, 2);
    gd->addWidget(frCriarAtalho, linha++, 0, 1, 2);
    gd->addWidget(frAvisoEstoq, linha++, 0, 1, 2);
    gd->addWidget(frUsarCustoMedio, linha++, 0, 1, 2);
    gd->addWidget(nota(QStringLiteral("* É necessário reiniciar o programa para que esta "
                                      "alteração tenha efeito."),
                       diversos),
                  linha++, 0, 1, 2);
    direita->addWidget(diversos);
    direita->addStretch();

    auto *base = new QHBoxLayout;
    BotaoOK = new QPushButton(style()->standardIcon(QStyle::SP_DialogSaveButton),
                              QStringLiteral("OK"), this);
    BotaoOK->setObjectName(QStringLiteral("BotaoOK"));
    BotaoOK->setToolTip(QStringLiteral("Grava informações no banco de dados."));
    BotaoCancela = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton),
                                   QStringLiteral("Cancela"), this);
    BotaoCancela->setObjectName(QStringLiteral("BotaoCancela"));
    for (QPushButton *b : {BotaoOK, BotaoCancela})
        b->setAutoDefault(false);
    base->addWidget(BotaoOK);
    base->addStretch();
    base->addWidget(BotaoCancela);
    raiz->addLayout(base);

    connect(BotaoOK, &QPushButton::clicked, this, &TFormT03_CONF_Altera::BotaoOKClick);
    connect(BotaoCancela, &QPushButton::clicked, this, &TFormT03_CONF_Altera::BotaoCancelaClick);
    // The dialog opens in the program folder; a cancelled dialog returns an empty name, which
    // frArquivoAfterDialog ignores.
    connect(frArquivoBotao, &QToolButton::clicked, this, [this] {
        const QString arquivo = QFileDialog::getOpenFileName(
            this, QString(), DM->vPasta,
            QStringLiteral("Imagens JPG (*.jpg *.jpeg);;Todos os Arquivos (*)"));
        frArquivoAfterDialog(arquivo);
    });

    // FormCreate
    DM->ModalBegin(); // the dimming overlay stands behind it
    // Defaults the form shows when the row cannot be read; OK is then disabled, so they are never
    // saved.
    frMargem->setValue(10);
    frDecimaisVal->setValue(5);
    frDecimaisQtd->setValue(5);
    ComboBox1->addItems(kstyles::styleNames());
    // An out-of-range skin index selects nothing: with three styles and vSkin 7 the index is -1,
    // and on OK the style is left alone and vSkin is saved as -1.
    ComboBox1->setCurrentIndex(DM->vSkin >= 0 && DM->vSkin < ComboBox1->count() ? DM->vSkin : -1);
}

// The m_shown flag makes FormShow run only on the first show, so hiding and showing again does not
// re-query the server or discard edits.
void TFormT03_CONF_Altera::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFormT03_CONF_Altera::FormShow()
{
    // OK stays disabled until a row is confirmed, even if an earlier call had succeeded.
    m_read = false;
    try {
        FuncTAB_GERAL::ConsultaTabela(DM->MemConfig, proto::FlagConfiguracao, QString(),
                                      objectName(), false);
        // An empty answer is thrown as a KelvadroError, so it gets the same message and disabled
        // OK as a failed query.
        if (DM->MemConfig->IsEmpty())
            throw KelvadroError(
                QStringLiteral("A configuração do sistema não foi encontrada no servidor."));
        m_read = true;
    } catch (const KelvadroError &e) {
        DM->MyMessage(e.message(), QStringLiteral("OK"), TMsgDlgType::mtError, this);
    }
    // Without the stored row, OK would overwrite it with the designed values.
    BotaoOK->setEnabled(m_read);
    // With no row loaded the fields keep the constructor defaults and only the focus moves.
    if (m_read)
        CarregaCampos();
    else
        frRodape->setFocus();
}

// Fills the fields from the first row of DM->MemConfig. The photo name comes from DM->vFoto, not
// from the row's T03_ArqFoto. A blank name becomes "foto1.jpg" before the preview tries to load
// it.
void TFormT03_CONF_Altera::CarregaCampos()
{
    MemTable *c = DM->MemConfig;
    c->First();
    frArquivo->setText(DM->vFoto);
    frRodape->setText(c->FieldByName(QStringLiteral("T03_Rodape")).AsString());
    frMargem->setValue(c->FieldByName(QStringLiteral("T03_MargemSup")).AsInteger());
    CheckRelat->setChecked(c->FieldByName(QStringLiteral("T03_RelTelaParcial")).AsBoolean());
    frDecimaisVal->setValue(c->FieldByName(QStringLiteral("T03_CasasDecV")).AsInteger());
    frDecimaisQtd->setValue(c->FieldByName(QStringLiteral("T03_CasasDecQ")).AsInteger());
    frCriarAtalho->setChecked(c->FieldByName(QStringLiteral("T03_CriarAtalho")).AsBoolean());
    frAvisoEstoq->setChecked(c->FieldByName(QStringLiteral("T03_AvisoEstqMin")).AsBoolean());
    frUsarCustoMedio->setChecked(c->FieldByName(QStringLiteral("T03_UsarCustoMedio")).AsBoolean());
    CheckOnlyUser->setChecked(
        c->FieldByName(QStringLiteral("T03_SomenteUsuarioAltera")).AsBoolean());
    // Same range guard as in the constructor, for a skin index changed since then.
    ComboBox1->setCurrentIndex(DM->vSkin >= 0 && DM->vSkin < ComboBox1->count() ? DM->vSkin : -1);
    if (frArquivo->text().trimmed().isEmpty())
        frArquivo->setText(QStringLiteral("foto1.jpg"));
    frRodape->setFocus();
    showPhoto();
}

void TFormT03_CONF_Altera::showPhoto()
{
    QPixmap pixmap;
    // The name is appended to DM->vPasta with no separator added, so the folder string must
    // already end with one. On failure the old preview is cleared before the message.
    if (!pixmap.load(DM->vPasta + frArquivo->text())) {
        Image1->clear();
        DM->MyMessage(kFotoInvalida, QStringLiteral("OK"), TMsgDlgType::mtError, this);
        return;
    }
    // Scaled to fit 211 by 169 keeping proportions: an 800 by 600 photo is width-bound and becomes
    // 211 by 158.
    Image1->setPixmap(pixmap.scaled(Image1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// An empty string means the file dialog was cancelled, so the field and preview stay as they were.
void TFormT03_CONF_Altera::frArquivoAfterDialog(const QString &arquivo)
{
    if (!arquivo.isEmpty())
        ExibeFoto(arquivo);
}

// Brings the chosen file into the program folder under its bare name, then shows it from there.
void TFormT03_CONF_Altera::ExibeFoto(const QString &vNomeArquivo)
{
    const QFileInfo origem(vNomeArquivo);
    const QString nome = origem.fileName();
    const QFileInfo destino(DM->vPasta + nome);
    // A different file of the same name already there is replaced only when the user agrees;
    // the file that stays is the one shown.
    if (destino.absoluteFilePath() != origem.absoluteFilePath())
        DM->CopiaArquivo(vNomeArquivo, nome, QString(),
                         QStringLiteral("Já existe um arquivo com o nome ") + nome +
                             QStringLiteral(" na pasta do programa."));
    // The field holds only the file name; showPhoto rebuilds the full path from DM->vPasta.
    frArquivo->setText(nome);
    showPhoto();
}

void TFormT03_CONF_Altera::BotaoOKClick()
{
    // A second guard: the slot can be invoked without the button, and the enabled state alone
    // would not stop that.
    if (!m_read)
        return;
    // The bare file name, without any folder the user typed, is what goes to DM->vFoto and the
    // local config file.
    const QString arquivo = QFileInfo(frArquivo->text()).fileName();
    // The row in use changes only once the server stored it.
    MemTable linha;
    // An edited copy is used, so DM->MemConfig keeps the stored values if posting or sending
    // fails.
    linha.CopyDataSet(*DM->MemConfig);
    try {
        linha.First();
        linha.Edit();
        linha.FieldByName(QStringLiteral("T03_Rodape")).setAsString(frRodape->text());
        linha.FieldByName(QStringLiteral("T03_MargemSup")).setAsInteger(frMargem->value());
        linha.FieldByName(QStringLiteral("T03_RelTelaParcial"))
            .setAsBoolean(CheckRelat->isChecked());
        linha.FieldByName(QStringLiteral("T03_CasasDecV")).setAsInteger(frDecimaisVal->value());
        linha.FieldByName(QStringLiteral("T03_CasasDecQ")).setAsInteger(frDecimaisQtd->value());
        linha.FieldByName(QStringLiteral("T03_SomenteUsuarioAltera"))
            .setAsBoolean(CheckOnlyUser->isChecked());
        linha.FieldByName(QStringLiteral("T03_CriarAtalho"))
            .setAsBoolean(frCriarAtalho->isChecked());
        linha.FieldByName(QStringLiteral("T03_AvisoEstqMin"))
            .setAsBoolean(frAvisoEstoq->isChecked());
        linha.FieldByName(QStringLiteral("T03_UsarCustoMedio"))
            .setAsBoolean(frUsarCustoMedio->isChecked());
        linha.FieldByName(QStringLiteral("T03_ArqFoto")).setAsString(frArquivo->text());
        linha.Post();
        QString numero;
        // Sends the edited copy to the server; any failure arrives as a KelvadroError.
        FuncTAB_GERAL::GravaTabela(&linha, proto::FlagConfiguracao, objectName(), numero);
    } catch (const KelvadroError &) {
        DM->MyMessage(QStringLiteral("Ocorreu um erro na gravação dos dados. Tente novamente."),
                      QStringLiteral("OK"), TMsgDlgType::mtError, this);
        return;
    }
    // Only after the server stored the row do the in-memory copy and the DM settings take the new
    // values.
    DM->MemConfig->CopyDataSet(linha);
    DM->vCasasDecQtd = frDecimaisQtd->value();
    DM->vCasasDecVal = frDecimaisVal->value();
    DM->vSkin = ComboBox1->currentIndex();
    DM->vFoto = arquivo;

    // What fails from here on failed after the row was saved, and is told as such.
    QStringList falhas;
    // The local file is only updated, never created: without it, Skin and Foto change in memory
    // only.
    if (QFileInfo::exists(clientconfig::configPath())) {
        QString erro;
        // writeValues reports failure by returning false and filling erro, which is added to the
        // warning list.
        if (!clientconfig::writeValues({{QStringLiteral("Skin"), QString::number(DM->vSkin)},
                                        {QStringLiteral("Foto"), arquivo}},
                                       &erro))
            falhas << QStringLiteral("Não foi possível gravar o tema e a foto no arquivo ") +
                          QLatin1String(clientconfig::FileName) + QStringLiteral(": ") + erro;
    }
    const QString estilo = ComboBox1->currentText();
    // An empty style name, when nothing is selected, skips applying a theme rather than counting
    // as a failure.
    if (!estilo.isEmpty() && !kstyles::applyStyle(estilo))
        falhas << QStringLiteral("Não foi possível aplicar o tema ") + estilo + QStringLiteral(".");
    // Either way the row is saved, so the dialog ends accepted; a partial failure is a warning,
    // not an error.
    if (falhas.isEmpty())
        DM->MsgSucesso(QStringLiteral("Alteração realizada com sucesso."));
    else
        DM->MyMessage(QStringLiteral("A configuração foi gravada, porém:\r") +
                          falhas.join(QLatin1Char('\r')),
                      QStringLiteral("OK"), TMsgDlgType::mtWarning, this);
    accept();
}

void TFormT03_CONF_Altera::BotaoCancelaClick()
{
    // Cancel writes nothing; DM->MemConfig and the DM settings stay as read.
    reject();
}
