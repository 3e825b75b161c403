/// The help viewer for WinHelp: contents, a topic by its context number, and the keyword search.
#pragma once

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QWidget>

#include <string>
#include <vector>

#include "host.h"

// Plain text only: the viewer never opens a program, a file or an address.
class HelpViewer : public QWidget {
public:
    HelpViewer();
    // HELP_CONTEXT, HELP_INDEX or HELP_PARTIALKEY from `file`, opened beside `caller` (the program's window, may be NULL) or
    // brought back where it was; false when the file or the topic cannot be
    // shown, or the viewer is not on the screen.
    bool Show(const HelpFile& file, UINT command, UINT_PTR data, QWidget* caller);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // What the viewer shows: the contents, a topic, or the search.
    struct Page {
        enum Kind { Contents, Topic, Search } kind;
        int topic;  // for a topic: its index in the file
    };

    void PlaceBeside(QWidget* caller);
    void Visit(Page page);
    void GoBack();
    void ShowContents();
    void ShowTopic(int index);
    void ShowSearch(const QString& key);
    void FilterKeywords(const QString& prefix);
    void ShowChosenKeyword();
    QString FileTitle() const;

    HelpFile file_;
    Page page_{Page::Contents, 0};
    std::vector<Page> history_;  // the pages shown before, for Back
    QPushButton* backButton_;
    QStackedWidget* pages_;
    QPlainTextEdit* contentsText_;
    QListWidget* topicList_;
    QPlainTextEdit* topicText_;
    QLineEdit* searchKey_;
    QListWidget* keywordList_;
};
