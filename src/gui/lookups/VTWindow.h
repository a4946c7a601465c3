#pragma once

#ifndef Q_MOC_RUN
#include "core/lookup/VirusTotal.h"
#endif

#include <QDialog>

class QFormLayout;
class QLineEdit;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;

namespace ostrel::gui {

// "VirusTotal Report" (Twnd_ost_VT): a domain's reputation from its domain report and the URL
// report of the same text.
class TVTWindow : public QDialog {
  Q_OBJECT

public:
  explicit TVTWindow(QWidget* parent = nullptr);

  // Shows the two answers.
  void Fill(const std::string& domain, const lookup::TvtDomainReport& domainReport,
            const lookup::TvtURLReport& urlReport);
  [[nodiscard]] QString Permalink() const { return FPermalink; }

  // Asks the service (off the GUI thread), fills the window and shows it modally. Without a
  // key it tells how to get one instead. Failures reach the user as an error box.
  static void ShowVTReport(QWidget* owner, os::IHttpClient& http, const std::string& host,
                           const std::string& apiKey, const std::string& domain);

private:
  QLineEdit* AddField(const char* name, const QString& label);

  QLineEdit* FFile = nullptr;
  QLineEdit* FDate = nullptr;
  QLineEdit* FVerdict = nullptr;
  QLineEdit* FScore = nullptr;
  QLineEdit* FAdult = nullptr;
  QLineEdit* FPos = nullptr;
  QLineEdit* FVR = nullptr;
  QLineEdit* FCS = nullptr;
  QLineEdit* FT = nullptr;
  QLineEdit* FP = nullptr;
  QPlainTextEdit* FWhoIs = nullptr;
  QPlainTextEdit* FCat = nullptr;
  QPlainTextEdit* FIP = nullptr;
  QProgressBar* FWheel = nullptr;
  QTreeWidget* FTree = nullptr;
  QLabel* FEmpty = nullptr;
  QLabel* FCount = nullptr;
  QPushButton* FWeb = nullptr;
  QString FPermalink;
  QFormLayout* FForm = nullptr;
};

} // namespace ostrel::gui
