#include "client/templates/tframe_material.h"

#include "client/data/functab_geral.h"
#include "client/data/kelvadroerror.h"
#include "client/data/tdm.h"
#include "client/templates/janelaprincipal.h"
#include "client/templates/tformt04_mate_consul.h"
#include "client/widgets/guardedstep.h"
#include "protocol/tablecodes.h"

#include <QAction>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>
#include <limits>

namespace {

QLineEdit *exibicao(const QString &name, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setEnabled(false);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

// The code edit: F3 clicks its button; leaving it for another control of the same window is
// the exit (the edit finishes its own focus handling first).
class CodigoEdit : public QLineEdit {
public:
    explicit CodigoEdit(QWidget *parent) : QLineEdit(parent) {}
    std::function<void()> aoF3;
    std::function<void()> aoSair;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_F3 && event->modifiers() == Qt::NoModifier && aoF3) {
            aoF3();
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
    }
    void focusOutEvent(QFocusEvent *event) override
    {
        QLineEdit::focusOutEvent(event);
        // Another window taking the focus (a dialog, a menu) does not leave the edit.
        const Qt::FocusReason r = event->reason();
        if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason && aoSair)
            aoSair();
    }
};

void showError(const QString &texto)
{
    if (DM)
        DM->MyMessage(texto, QStringLiteral("OK"), TMsgDlgType::mtError, kwindow::mainWindow());
}

} // namespace

TFrame_Material::TFrame_Material(QWidget *parent, const QString &name) : QFrame(parent)
{
    setObjectName(name);
    setMinimumSize(500, 78);
    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    GroupBox6 = new QGroupBox(QStringLiteral(" No. Material ou Cód. de Barras "), this);
    GroupBox6->setObjectName(QStringLiteral("GroupBox6"));
    raiz->addWidget(GroupBox6);

    auto *codigo = new CodigoEdit(GroupBox6);
    frCodBarras = codigo;
    frCodBarras->setObjectName(QStringLiteral("frCodBarras"));
    frCodBarras->setMaxLength(20);
    frCodBarras->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), frCodBarras));
    Label8 = new QLabel(QStringLiteral("Local de Armaz."), GroupBox6);
    Label8->setObjectName(QStringLiteral("Label8"));
    frLocal = exibicao(QStringLiteral("frLocal"), GroupBox6);
    frLocal->setMaxLength(20);
    frMaterial = exibicao(QStringLiteral("frMaterial"), GroupBox6);
    frNumMaterial = new QSpinBox(GroupBox6);
    frNumMaterial->setObjectName(QStringLiteral("frNumMaterial"));
    frNumMaterial->setRange(0, std::numeric_limits<int>::max());
    // No material until a code is fetched: a number of 1 here would stand for a material
    // nobody typed.
    frNumMaterial->setValue(0);
    frNumMaterial->setFocusPolicy(Qt::NoFocus);
    frNumMaterial->hide();

    auto *grade = new QGridLayout(GroupBox6);
    grade->setContentsMargins(6, 2, 6, 4);
    grade->setVerticalSpacing(2);
    grade->addWidget(frCodBarras, 0, 0);
    grade->addWidget(Label8, 0, 1, Qt::AlignRight);
    grade->addWidget(frLocal, 0, 2);
    grade->addWidget(frMaterial, 1, 0, 1, 3);
    grade->setColumnStretch(0, 3);
    grade->setColumnStretch(2, 2);

    // The button of the code edit, with its picture.
    m_button = frCodBarras->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                      QLineEdit::TrailingPosition);
    m_button->setToolTip(QStringLiteral("Consulta materiais (F3)"));
    connect(m_button, &QAction::triggered, this,
            [this] { kguard::runStep([this] { frCodBarrasButtonClick(); }, showError); });
    codigo->aoF3 = [this] { m_button->trigger(); };
    codigo->aoSair = [this] { leaveCode(); };
}

TFrame_Material::~TFrame_Material()
{
    // The edit outlives this part of the object for a moment; it must not call back into it.
    auto *codigo = static_cast<CodigoEdit *>(frCodBarras);
    codigo->aoF3 = nullptr;
    codigo->aoSair = nullptr;
}

bool TFrame_Material::hasFetchedCode() const
{
    return !m_fetchedCode.isEmpty() && frCodBarras->text() == m_fetchedCode;
}

void TFrame_Material::clear()
{
    frCodBarras->clear();
    clearFetched();
}

void TFrame_Material::clearFetched()
{
    m_fetchedCode.clear();
    frMaterial->clear();
    frLocal->clear();
    frNumMaterial->setValue(0);
    vSaldo = 0;
    vValor = 0;
    vEstqMinino = 0;
}

void TFrame_Material::frCodBarrasButtonClick()
{
    TFormT04_MATE_Consul dlg(kwindow::mainWindow());
    dlg.ShowModal();
    // The pick is the look-up table's current row; a closed or empty table picked nothing.
    MemTable *t = dlg.MemTable1;
    if (!t->Eof()) {
        frCodBarras->setText(t->FieldByName(QStringLiteral("T04_NumMaterial")).AsString());
        frMaterial->setText(t->FieldByName(QStringLiteral("T04_Material")).AsString().toUpper());
        frLocal->setText(t->FieldByName(QStringLiteral("T04_Local")).AsString().toUpper());
    }
    frCodBarras->setFocus();
}

void TFrame_Material::frCodBarrasExit()
{
    const QString codigo = frCodBarras->text();
    // A bar code too long for a number, an empty or a zero code first clears the strip.
    bool ok = false;
    const int numero = codigo.toInt(&ok);
    if (!ok || numero == 0)
        clearFetched();
    if (codigo.trimmed().isEmpty())
        return;
    // A hidden, disabled or closing screen does not ask the server.
    if (!frCodBarras->isVisible() || !frCodBarras->isEnabled() || !DM)
        return;

    MemTable *t = DM->MemTable1;
    t->Close();
    FuncTAB_GERAL::ConsultaTabela(t, proto::FlagMaterialCodigo, codigo, objectName(), false);
    if (!t->Active() || t->IsEmpty()) {
        // Nothing of the material shown before may stay beside an emptied code.
        clear();
        showError(QStringLiteral("Código de barras/número do material inexistente ou desativado."));
        frCodBarras->setFocus();
        return;
    }
    m_fetchedCode = codigo;
    frMaterial->setText(t->FieldByName(QStringLiteral("T04_Material")).AsString().toUpper());
    frNumMaterial->setValue(t->FieldByName(QStringLiteral("T04_NumMaterial")).AsInteger());
    frLocal->setText(t->FieldByName(QStringLiteral("T04_Local")).AsString().toUpper());
    vSaldo = t->FieldByName(QStringLiteral("T04_Saldo")).AsFloat();
    vEstqMinino = t->FieldByName(QStringLiteral("T04_EstqMinimo")).AsFloat();
    // A null cost (no entry yet) reads as 0.
    vValor = DM->vUsarCustoMedio ? t->FieldByName(QStringLiteral("T04_CustoMedio")).AsFloat()
                                 : t->FieldByName(QStringLiteral("T04_UltCusto")).AsFloat();
}

void TFrame_Material::leaveCode()
{
    // The message of a failed fetch moves the focus too; that is not a new exit.
    if (m_leaving)
        return;
    m_leaving = true;
    kguard::runStep(
        [this] {
            if (frCodBarrasOnExit)
                frCodBarrasOnExit();
            else
                frCodBarrasExit();
        },
        showError);
    m_leaving = false;
}
