/// The help viewer for WinHelp: contents, a topic by its context number, and the keyword search.
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

#include "help_viewer.h"

namespace {

// Each list item remembers the topic it leads to.
constexpr int kTopicRole = Qt::UserRole;

QString Text(const std::string& text) { return QString::fromLocal8Bit(text); }

QPlainTextEdit* ReadOnlyText(QWidget* parent) {
    auto* text = new QPlainTextEdit(parent);
    text->setReadOnly(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return text;
}

}  // namespace

HelpViewer::HelpViewer() : QWidget(nullptr, Qt::Window) {
    resize(520, 420);
    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    auto* contentsButton = new QPushButton(QStringLiteral("&Contents"), this);
    auto* searchButton = new QPushButton(QStringLiteral("&Search"), this);
    backButton_ = new QPushButton(QStringLiteral("&Back"), this);
    backButton_->setEnabled(false);
    buttons->addWidget(contentsButton);
    buttons->addWidget(searchButton);
    buttons->addWidget(backButton_);
    buttons->addStretch();
    layout->addLayout(buttons);
    // The order in which pages are added fixes their index: contents 0, topic 1, search 2. The
    // Show methods select them by these numbers.
    pages_ = new QStackedWidget(this);
    layout->addWidget(pages_);

    auto* contentsPage = new QWidget(pages_);
    auto* contentsLayout = new QVBoxLayout(contentsPage);
    contentsLayout->setContentsMargins(0, 0, 0, 0);
    contentsText_ = ReadOnlyText(contentsPage);
    topicList_ = new QListWidget(contentsPage);
    contentsLayout->addWidget(contentsText_, 1);
    contentsLayout->addWidget(topicList_, 2);
    pages_->addWidget(contentsPage);

    topicText_ = ReadOnlyText(pages_);
    pages_->addWidget(topicText_);

    auto* searchPage = new QWidget(pages_);
    auto* searchLayout = new QVBoxLayout(searchPage);
    searchLayout->setContentsMargins(0, 0, 0, 0);
    auto* searchLabel = new QLabel(QStringLiteral("&Type a word, or choose one from the list:"), searchPage);
    searchKey_ = new QLineEdit(searchPage);
    searchLabel->setBuddy(searchKey_);
    searchKey_->installEventFilter(this);
    searchLayout->addWidget(searchLabel);
    keywordList_ = new QListWidget(searchPage);
    auto* showButton = new QPushButton(QStringLiteral("Show &Topic"), searchPage);
    searchLayout->addWidget(searchKey_);
    searchLayout->addWidget(keywordList_);
    searchLayout->addWidget(showButton, 0, Qt::AlignRight);
    pages_->addWidget(searchPage);

    connect(contentsButton, &QPushButton::clicked, this, [this] { ShowContents(); });
    connect(searchButton, &QPushButton::clicked, this, [this] { ShowSearch(searchKey_->text()); });
    connect(backButton_, &QPushButton::clicked, this, [this] { GoBack(); });
    // A topic opens with one click, or with Enter on the chosen one.
    auto openTopic = [this](QListWidgetItem* item) { ShowTopic(item->data(kTopicRole).toInt()); };
    // Where one click also activates an item, both signals arrive; the second ShowTopic finds the
    // page unchanged and adds nothing to the history.
    connect(topicList_, &QListWidget::itemClicked, this, openTopic);
    connect(topicList_, &QListWidget::itemActivated, this, openTopic);
    // textEdited reports only the user's typing, not setText, so ShowSearch has to filter the list
    // itself.
    connect(searchKey_, &QLineEdit::textEdited, this, [this](const QString& text) { FilterKeywords(text); });
    connect(searchKey_, &QLineEdit::returnPressed, this, [this] { ShowChosenKeyword(); });
    connect(keywordList_, &QListWidget::itemClicked, this, openTopic);
    connect(keywordList_, &QListWidget::itemActivated, this, [this] { ShowChosenKeyword(); });
    connect(showButton, &QPushButton::clicked, this, [this] { ShowChosenKeyword(); });
}

// Both refusals come before anything is changed, so a failed call leaves an open viewer as it was.
bool HelpViewer::Show(const HelpFile& file, UINT command, UINT_PTR data, QWidget* caller) {
    if (file.topics.empty()) return false;
    if (command == HELP_CONTEXT && !HelpTopicByContext(file, (int)data)) return false;
    file_ = file;
    // A minimised window still counts as visible to Qt, so it keeps its history and its place.
    bool opening = !isVisible();
    if (opening) {
        history_.clear();
        PlaceBeside(caller);
    }

    topicList_->clear();
    // Topic 0 is the contents page itself, so the list starts at 1. Each item carries its index in
    // file_.topics, the number ShowTopic takes.
    for (size_t i = 1; i < file_.topics.size(); ++i) {
        auto* item = new QListWidgetItem(Text(file_.topics[i].title), topicList_);
        item->setData(kTopicRole, (int)i);
    }
    switch (command) {
    // Looked up again in file_, because the index is the distance from the start of that same
    // array: a match on the third topic gives 2.
    case HELP_CONTEXT: ShowTopic((int)(HelpTopicByContext(file_, (int)data) - file_.topics.data())); break;
    case HELP_PARTIALKEY:
        // For this command data is the address of the key text; zero gives an empty key, which
        // every keyword starts with, so the whole list is shown.
        ShowSearch(data ? QString::fromLocal8Bit(reinterpret_cast<const char*>(data)) : QString());
        break;
    default: ShowContents(); break;
    }
    // A minimised viewer comes back as it was.
    if (isMinimized()) setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    // Shown only after the page is chosen: while the window is hidden, Visit records no history,
    // so a fresh viewer starts with Back disabled.
    show();
    raise();
    activateWindow();
    return isVisible() && !isMinimized();
}

// Beside the caller's window where the screen has room, else centred over it;
// always wholly on the screen, with the frame the caller's window has.
void HelpViewer::PlaceBeside(QWidget* caller) {
    QScreen* screen = caller ? caller->screen() : this->screen();
    if (!screen) return;
    QRect available = screen->availableGeometry();
    QMargins frame;
    if (caller) {
        // The viewer may have no frame to measure before it is shown, so the caller's stands in:
        // an outer left of 100 and an inner left of 104 make a left margin of 4.
        QRect outer = caller->frameGeometry(), inner = caller->geometry();
        frame = QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                         outer.right() - inner.right(), inner.left() - outer.left());
    }
    // The frame is taken off the screen's area first, so the size with its frame still fits. The
    // clamps below need this: their upper limit must not fall under the lower one.
    QSize size = QSize(520, 420).boundedTo(available.size().shrunkBy(frame));
    resize(size);
    QSize outerSize = size.grownBy(frame);
    // Without a caller the whole available area is used; neither side of it has room, so the
    // viewer ends up centred on the screen.
    QRect beside = caller ? caller->frameGeometry() : available;
    QPoint place;
    // QRect's right() is the last column inside: a caller ending at 799 puts a 528 wide viewer at
    // 800 to 1327, which needs a screen reaching at least 1327.
    if (beside.right() + outerSize.width() <= available.right()) {
        place = QPoint(beside.right() + 1, beside.top());
    } else if (beside.left() - outerSize.width() >= available.left()) {
        place = QPoint(beside.left() - outerSize.width(), beside.top());
    } else {
        place = beside.center() - QPoint(outerSize.width() / 2, outerSize.height() / 2);
    }
    place.setX(std::clamp(place.x(), available.left(), available.right() + 1 - outerSize.width()));
    place.setY(std::clamp(place.y(), available.top(), available.bottom() + 1 - outerSize.height()));
    move(place);
}

// Back goes to the page shown before this one.
void HelpViewer::Visit(Page page) {
    // page_ still holds the page being left, so it must be saved before the next line replaces it.
    // Going from contents to topic 3 and asking for topic 3 again saves contents once.
    if (isVisible() && (page.kind != page_.kind || page.topic != page_.topic)) history_.push_back(page_);
    page_ = page;
    backButton_->setEnabled(!history_.empty());
}

void HelpViewer::GoBack() {
    if (history_.empty()) return;
    Page previous = history_.back();
    history_.pop_back();
    page_ = previous;  // already the page: showing it adds nothing to the history
    // Each of these calls runs Visit, which also disables Back once the history is empty.
    switch (previous.kind) {
    case Page::Contents: ShowContents(); break;
    case Page::Topic: ShowTopic(previous.topic); break;
    // A Page holds no search key; the text still in the edit field serves instead.
    case Page::Search: ShowSearch(searchKey_->text()); break;
    }
}

QString HelpViewer::FileTitle() const {
    return file_.title.empty() ? QStringLiteral("Help") : Text(file_.title);
}

void HelpViewer::ShowContents() {
    Visit({Page::Contents, 0});
    // There is a first topic here because Show refuses a file without topics.
    const HelpTopic& contents = file_.topics[0];
    contentsText_->setPlainText(Text(contents.body));
    pages_->setCurrentIndex(0);
    setWindowTitle(contents.title.empty() ? FileTitle() : Text(contents.title) + " - " + FileTitle());
    topicList_->setFocus();
}

void HelpViewer::ShowTopic(int index) {
    if (index < 0 || index >= (int)file_.topics.size()) return;
    // Topic 0 is recorded as the contents page, so it has one form in the history and shows the
    // topic list.
    if (index == 0) return ShowContents();
    Visit({Page::Topic, index});
    const HelpTopic& topic = file_.topics[(size_t)index];
    topicText_->setPlainText(Text(topic.body));
    pages_->setCurrentIndex(1);
    setWindowTitle(Text(topic.title) + " - " + FileTitle());
}

void HelpViewer::ShowSearch(const QString& key) {
    Visit({Page::Search, 0});
    searchKey_->setText(key);
    FilterKeywords(key);
    pages_->setCurrentIndex(2);
    setWindowTitle("Search - " + FileTitle());
    searchKey_->setFocus();
    // Selected, so that what the user types replaces it.
    searchKey_->selectAll();
}

// Every keyword that starts with the typed text, in alphabetical order.
void HelpViewer::FilterKeywords(const QString& prefix) {
    keywordList_->clear();
    QMap<QString, QPair<QString, int>> sorted;  // folded keyword -> (keyword, topic)
    // Unlike the topic list, this includes topic 0: its keywords lead to the contents page.
    for (size_t i = 0; i < file_.topics.size(); ++i) {
        for (const std::string& keyword : file_.topics[i].keywords) {
            QString text = Text(keyword);
            if (!text.startsWith(prefix, Qt::CaseInsensitive)) continue;
            QString folded = text.toCaseFolded();
            // The first topic with a keyword keeps it: "Print" in topic 2 and "print" in topic 5
            // give one row, "Print", leading to topic 2.
            if (!sorted.contains(folded)) sorted.insert(folded, {text, (int)i});
        }
    }
    for (const auto& [keyword, topic] : sorted) {
        auto* item = new QListWidgetItem(keyword, keywordList_);
        item->setData(kTopicRole, topic);
    }
    // With the first match chosen, Enter in the search text opens it at once.
    if (keywordList_->count() > 0) keywordList_->setCurrentRow(0);
}

// Up and Down in the search text walk the keyword list, as in a combined box.
bool HelpViewer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == searchKey_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            // An empty list has row -1, so Down gives 0, which the range check rejects. The key is
            // consumed even at either end.
            int row = keywordList_->currentRow() + (key->key() == Qt::Key_Down ? 1 : -1);
            if (row >= 0 && row < keywordList_->count()) keywordList_->setCurrentRow(row);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Keys the viewer's parts leave alone: Esc closes it, Alt+Left goes back.
void HelpViewer::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) close();
    else if (event->key() == Qt::Key_Left && event->modifiers() == Qt::AltModifier) GoBack();
    else QWidget::keyPressEvent(event);
}

void HelpViewer::ShowChosenKeyword() {
    // With no match there is no current item, and nothing happens.
    if (QListWidgetItem* item = keywordList_->currentItem()) ShowTopic(item->data(kTopicRole).toInt());
}
