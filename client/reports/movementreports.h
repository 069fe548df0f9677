#pragma once
// Movements of one material, and of every material of a group, in a period: entries, exits,
// losses and loans still out, each valued (entries at their own unit value, the others at
// the average cost of their date, TDM::CalculaCustoMov).
#include "client/templates/reportscreen.h"

class QCheckBox;

namespace report {
ReportDefinition definitionT04_MATE_MovMat();
ReportDefinition definitionT04_MATE_MovGrp();
} // namespace report

// The steps both screens run after the query: costs, then MEM_Total := Qtd x MEM_Custo.
class MovementScreen : public ReportScreen {
    Q_OBJECT
public:
    using ReportScreen::ReportScreen;
    // Cost requests the last Validacao sent (one per material and date).
    int ordersCost = 0;

protected:
    void ownSteps() override;
};

class TFormT04_MATE_MovMat : public MovementScreen {
    Q_OBJECT
public:
    explicit TFormT04_MATE_MovMat(QWidget *parent = nullptr);
    void ppReport1HeaderBand1BeforePrint() override;
};

class TFormT04_MATE_MovGrp : public MovementScreen {
    Q_OBJECT
public:
    explicit TFormT04_MATE_MovGrp(QWidget *parent = nullptr);
    QCheckBox *CheckBox1;

protected:
    void ownSteps() override;
};
