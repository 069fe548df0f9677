/*
 * Look-up dialogs for the six movement document kinds. One base class hands the kind's look-up
 * description, taken from its DocumentInvoiceDef, to the consultation template and makes the
 * filter button run search(). Each named subclass only picks its kind by table code through
 * documentInvoice.
 */
#pragma once
// The look-up dialogs of the six movement documents: a number or the initials of the party
// (or of a material) find the documents; the caller reads the pick's number.
#include "client/movements/documentinvoicedef.h"
#include "client/templates/tformmodal_consultas1.h"
#include "protocol/tablecodes.h"

class InvoiceLookupForm : public TFormModal_Consultas1 {
    Q_OBJECT
public:
    explicit InvoiceLookupForm(const DocumentInvoiceDef &def, QWidget *parent = nullptr)
        : TFormModal_Consultas1(def.lookup, parent)
    {}

public slots:
    // Replaces the template's filter button handler, so a filter always runs search() over the
    // kind's look-up.
    void BotaoFiltrarClick() override { search(); }
};

class TFormT10_PEDI_Consul : public InvoiceLookupForm {
    Q_OBJECT
public:
    // documentInvoice is dereferenced unchecked here and in each sibling, so it must return a
    // definition for every one of the six codes.
    explicit TFormT10_PEDI_Consul(QWidget *parent = nullptr)
        : InvoiceLookupForm(*documentInvoice(proto::FlagPedidos), parent)
    {}
};

class TFormT12_ENTR_Consul : public InvoiceLookupForm {
    Q_OBJECT
public:
    explicit TFormT12_ENTR_Consul(QWidget *parent = nullptr)
        : InvoiceLookupForm(*documentInvoice(proto::FlagEntradas), parent)
    {}
};

class TFormT14_REQU_Consul : public InvoiceLookupForm {
    Q_OBJECT
public:
    explicit TFormT14_REQU_Consul(QWidget *parent = nullptr)
        : InvoiceLookupForm(*documentInvoice(proto::FlagRequisicoes), parent)
    {}
};

class TFormT16_SAID_Consul : public InvoiceLookupForm {
    Q_OBJECT
public:
    explicit TFormT16_SAID_Consul(QWidget *parent = nullptr)
        : InvoiceLookupForm(*documentInvoice(proto::FlagSaidas), parent)
    {}
};

class TFormT18_PERD_Consul : public InvoiceLookupForm {
    Q_OBJECT
public:
    explicit TFormT18_PERD_Consul(QWidget *parent = nullptr)
        : InvoiceLookupForm(*documentInvoice(proto::FlagPerdas), parent)
    {}
};

class TFormT20_EMPR_Consul : public InvoiceLookupForm {
    Q_OBJECT
public:
    explicit TFormT20_EMPR_Consul(QWidget *parent = nullptr)
        : InvoiceLookupForm(*documentInvoice(proto::FlagEmprestimos), parent)
    {}
};
