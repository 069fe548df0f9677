#pragma once
// The browse screen of a family described by data (simple registers, movement documents):
// the member's description, the insert and edit screens each member makes, the rights the
// family's action prefix names and the insert step, written once for every family.
#include "client/data/kelvadroerror.h"
#include "client/templates/modelocadastro.h"

namespace kdeletion {

// Buttons by the rights <prefixoAcao>Inc, Alt, Exc, Con and `acaoImprime`; who may edit or
// delete may always search.
void enableActions(TModeloCadastro *tela, const QString &prefixoAcao, const QString &acaoImprime);

} // namespace kdeletion

template <class Def, class Inclui, class Altera> class DeleteTemplate : public TModeloCadastro {
public:
    const Def &def() const { return m_def; }

    void FormCreate() override
    {
        TModeloCadastro::FormCreate();
        DSconsulta->setDataSet(MemTable1);
    }
    void FormShow() override
    {
        TModeloCadastro::FormShow();
        kdeletion::enableActions(this, m_def.actionPrefix, m_def.printAction);
        BotaoImprime->show();
        frFiltro->setFocus();
    }
    void BotaoIncluiClick() override
    {
        try {
            TModeloCadastro::BotaoIncluiClick();
            Inclui *tela = createInsert();
            host(tela);
            // An insert screen with a show step of its own runs it before its first row.
            if constexpr (requires { tela->FormShow(); })
                tela->FormShow();
            tela->NovoRegistro();
        } catch (const KelvadroError &e) {
            showError(e.message());
        }
    }

protected:
    DeleteTemplate(const Def &def, QWidget *parent) : TModeloCadastro(parent), m_def(def) {}

    // The member's own insert and edit screens.
    virtual Inclui *createInsert() = 0;
    virtual Altera *createEdit() = 0;

    const Def &m_def;
};
