#pragma once
// The analyses of the materials as they stand now: the material card, minimum stock,
// purchase suggestion, without stock and by location. One definition each, run by
// ReportScreen; the named screens the reports menu opens.
#include "client/templates/reportscreen.h"

namespace report {
// The average unit cost of a material over every live entry item (eight stored lines).
QString averageCostSql();
ReportDefinition definitionT04_MATE_Ficha1();
ReportDefinition definitionT04_MATE_EtqMin();
ReportDefinition definitionT04_MATE_Sugest();
ReportDefinition definitionT04_MATE_SemEtq();
ReportDefinition definitionT04_MATE_Local1();
} // namespace report

class TFormT04_MATE_Ficha1 : public ReportScreen {
    Q_OBJECT
public:
    explicit TFormT04_MATE_Ficha1(QWidget *parent = nullptr);
    void FormShow() override;
};

class TFormT04_MATE_EtqMin : public ReportScreen {
    Q_OBJECT
public:
    explicit TFormT04_MATE_EtqMin(QWidget *parent = nullptr)
        : ReportScreen(report::definitionT04_MATE_EtqMin(), parent)
    {}
};

class TFormT04_MATE_Sugest : public ReportScreen {
    Q_OBJECT
public:
    explicit TFormT04_MATE_Sugest(QWidget *parent = nullptr)
        : ReportScreen(report::definitionT04_MATE_Sugest(), parent)
    {}
};

class TFormT04_MATE_SemEtq : public ReportScreen {
    Q_OBJECT
public:
    explicit TFormT04_MATE_SemEtq(QWidget *parent = nullptr)
        : ReportScreen(report::definitionT04_MATE_SemEtq(), parent)
    {}
};

class TFormT04_MATE_Local1 : public ReportScreen {
    Q_OBJECT
public:
    explicit TFormT04_MATE_Local1(QWidget *parent = nullptr);
    void FormShow() override;
};
