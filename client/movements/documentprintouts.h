#pragma once
// Opens the printout of one movement document, modally. `flagTabela` is the document's
// table code (10 orders, 12 entries, 14 requisitions, 16 exits, 18 losses, 20 loans).
// With a number above 0 the preview opens at once; with 0 the screen waits for a number
// (the reports menu opens it that way).
class QWidget;

void openDocumentPrintout(int flagTabela, int numero, QWidget *parent = nullptr);
