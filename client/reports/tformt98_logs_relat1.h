#pragma once
// The change log of one user in a period, optionally of one table label.
#include "client/templates/reportscreen.h"

class QComboBox;

namespace report {
ReportDefinition definitionT98_LOGS_Relat1();
} // namespace report

class TFormT98_LOGS_Relat1 : public ReportScreen {
    Q_OBJECT
public:
    explicit TFormT98_LOGS_Relat1(QWidget *parent = nullptr);
    QComboBox *ComboBoxTabela;
    QString textSqlPiece() const override;
    // The Delete key chooses the empty first item: every table.
    void ComboBoxTabelaKeyDown(int key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
