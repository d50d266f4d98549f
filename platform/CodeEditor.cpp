/*
 * Builds a code editor on QScintilla that keeps its text as UTF-8 with CR LF line ends, and speaks
 * to the rest of the program in lines and UTF-16 columns rather than byte positions. PositionOf
 * and LineColumnOf convert between the two, and most other methods go through them. Every path
 * that can move the caret or selection ends in CheckSelection: it sends accessibility events,
 * emits SelChange, and keeps an open code tip under the caret. The file also keeps bookmark and
 * highlight markers, colour slots and the font applied as Scintilla styles, and line-number
 * margins in several bases. It keeps a per-process cache of whether the clipboard holds text,
 * which paste checks read.
 */
#include "platform/CodeEditor.h"

#include <QAccessible>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QHideEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSet>
#include <QToolTip>

#include <malloc.h>

#include <algorithm>
#include <iterator>

#include "compiler/Text.h"
#include "platform/EditorInternals.h"
#include "platform/SafeFile.h"
#include "vxKeyCodes.h"

namespace platform {

namespace detail {

// Turns every lone CR, lone LF and CR LF into CR LF. For example "a\nb\rc\r\n" becomes
// "a\r\nb\r\nc\r\n". The two loops only check the text; the copy is built only when some line end
// is not already CR LF.
QString NormaliseLineEnds(const QString& text) {
    // Most texts already end every line with CR LF: they are kept as they
    // are, without a copy.
    bool normal = true;
    // Each CR must have an LF right after it; the step of two moves past that LF to look for the
    // next CR.
    for (qsizetype i = text.indexOf(u'\r'); normal && i >= 0; i = text.indexOf(u'\r', i + 2))
        normal = i + 1 < text.size() && text[i + 1] == u'\n';
    // Each LF must have a CR right before it, so an LF at index 0 makes the text need a rebuild.
    for (qsizetype i = text.indexOf(u'\n'); normal && i >= 0; i = text.indexOf(u'\n', i + 1))
        normal = i > 0 && text[i - 1] == u'\r';
    if (normal) return text;
    QString out;
    // Leaves room for one added CR per sixteen characters; the string still grows past that if
    // there are more lone line ends.
    out.reserve(text.size() + text.size() / 16 + 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r') {
            out += QStringLiteral("\r\n");
            // For a CR LF pair the LF is skipped here, so it is not turned into a second CR LF.
            if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        } else if (c == u'\n') {
            out += QStringLiteral("\r\n");
        } else {
            out += c;
        }
    }
    return out;
}

namespace {

// Whether the clipboard holds text that a paste would insert.  The answer is
// kept until the clipboard changes: asking the window system for another
// program's clipboard on every caret move would cost a round trip and a copy
// of its content each time.
enum class ClipboardText { Unknown, None, Some };
// A single answer shared by every editor in the process; it starts as Unknown, so the first
// question reads the clipboard.
ClipboardText& ClipboardState() {
    static ClipboardText state = ClipboardText::Unknown;
    return state;
}

// Forgets the kept answer whenever the clipboard changes.  Connected once,
// before any editor connects its own notice, so that an editor's notice
// always finds the new answer.
void WatchClipboard() {
    // The static initialiser runs the lambda only once, however many editors are built. With no
    // clipboard nothing is connected, and the state, once read, stays as it was.
    static const bool watched = [] {
        if (QClipboard* clipboard = QGuiApplication::clipboard())
            QObject::connect(clipboard, &QClipboard::dataChanged, [] { ClipboardState() = ClipboardText::Unknown; });
        return true;
    }();
    (void)watched;
}

// Text that is present but empty counts as none. The window system is asked only while the state
// is Unknown, that is, after each clipboard change.
bool ClipboardHoldsText() {
    ClipboardText& state = ClipboardState();
    if (state == ClipboardText::Unknown) {
        const QClipboard* clipboard = QGuiApplication::clipboard();
        const QMimeData* data = clipboard ? clipboard->mimeData(QClipboard::Clipboard) : nullptr;
        state = data && data->hasText() && !data->text().isEmpty() ? ClipboardText::Some : ClipboardText::None;
    }
    return state == ClipboardText::Some;
}

}  // namespace

// Every editor that exists at the moment: the constructor adds itself and the destructor removes
// it.
QSet<CodeEditor*>& LiveEditors() {
    static QSet<CodeEditor*> editors;
    return editors;
}

}  // namespace detail

using namespace detail;

namespace {

using SB = QsciScintillaBase;

// Margins and markers of the editor.
constexpr int kNumberMargin = 0;
// Margin 1 shows only bookmarks. The marker numbers also serve as bit indexes in marker masks, so
// the bookmark mask is 1 << 1, which is 2.
constexpr int kBookmarkMargin = 1;
constexpr int kBookmarkMarker = 1;
constexpr int kHighlightMarker = 2;
// ApplyStyles colours styles 0 up to one below this count, one by one.
constexpr int kStyleCount = 7;  // tsText .. tsScope

// The design-time font of a new editor.
QFont DefaultEditorFont() {
    // The style hint lets Qt fall back to a fixed-pitch font when no family of this name is
    // installed.
    QFont f(QStringLiteral("Monospace"));
    f.setStyleHint(QFont::TypeWriter);
    f.setPointSizeF(10);
    return f;
}

// Runs `moved` when a widget it watches moves or changes size.
class MoveWatch : public QObject {
public:
    // Owned by its parent through QObject. It only watches widgets that it is installed on as an
    // event filter.
    MoveWatch(QObject* parent, std::function<void()> moved) : QObject(parent), moved_(std::move(moved)) {}

protected:
    // Returns the base answer, so it never consumes the move or resize; the watched widget still
    // handles it.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize) moved_();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> moved_;
};

// A list of files (not text) dragged from a file manager.
bool IsFileList(const QMimeData* data) {
    // A single local file among the URLs is enough, even if the other URLs are remote.
    if (!data || !data->hasUrls()) return false;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) return true;
    return false;
}

}  // namespace

// ---- The editor ------------------------------------------------------------------

CodeEditor::CodeEditor(QWidget* parent) : QsciScintilla(parent) {
    // The editor's own accessible object, not QScintilla's: it answers for
    // the editor's class, which Qt asks about before the component's.
    static const bool accessible = [] {
        // Installed once per process, because the static initialiser runs once.
        QAccessible::installFactory(EditorAccessibleFactory);
        return true;
    }();
    (void)accessible;
    // Every colour slot starts from the defaults; a slot left as kNoColor falls back as described
    // in StyleFore and StyleBack.
    std::copy(std::begin(kDefaultColors), std::end(kDefaultColors), colors_.begin());
    font_ = DefaultEditorFont();

    // Storage is UTF-8 with CR LF line ends, and pasted text gets its line ends converted to CR LF
    // as well, matching NormaliseLineEnds.
    setUtf8(true);
    setEolMode(EolWindows);
    setEolVisibility(false);
    SendScintilla(SCI_SETPASTECONVERTENDINGS, 1UL);
    setTabWidth(4);
    setIndentationsUseTabs(true);
    setWrapMode(WrapNone);
    // The horizontal scroll bar follows the longest line shown.
    SendScintilla(SCI_SETSCROLLWIDTH, 1UL);
    SendScintilla(SCI_SETSCROLLWIDTHTRACKING, 1UL);
    setContextMenuPolicy(Qt::NoContextMenu);

    // The bookmark marker draws a rounded box in a margin. The highlight marker paints the
    // background of its line's text instead, so no margin mask needs it.
    SendScintilla(SCI_MARKERDEFINE, static_cast<unsigned long>(kBookmarkMarker), static_cast<long>(SC_MARK_ROUNDRECT));
    SendScintilla(SCI_MARKERDEFINE, static_cast<unsigned long>(kHighlightMarker), static_cast<long>(SC_MARK_BACKGROUND));
    // The number margin shows no markers, and the bookmark margin shows only the bookmark bit. Its
    // colour type takes its background from SCI_SETMARGINBACKN in ApplyStyles. Margin 2 is given
    // no width.
    setMarginMarkerMask(kNumberMargin, 0);
    setMarginMarkerMask(kBookmarkMargin, 1 << kBookmarkMarker);
    SendScintilla(SCI_SETMARGINTYPEN, static_cast<unsigned long>(kBookmarkMargin), static_cast<long>(SC_MARGIN_COLOUR));
    setMarginWidth(2, 0);

    // Edits reach OnTextChanged, which sets changed_ and emits Change except while LoadText is
    // running.
    connect(this, &QsciScintilla::textChanged, this, &CodeEditor::OnTextChanged);
    WatchClipboard();
    // Qt calls slots in the order they were connected, and WatchClipboard connected first, so
    // CanPaste in a PasteStateChanged handler reads the clipboard afresh.
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        connect(clipboard, &QClipboard::dataChanged, this, [this] { emit PasteStateChanged(this); });
    // The UI-update notice also catches caret moves that none of the event overrides below see,
    // such as scrolling commands or edits.
    connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int) { CheckSelection(); });
    connect(this, &QsciScintilla::linesChanged, this, &CodeEditor::UpdateLineNumberMargin);
    // The filter that FollowCodeTip hangs on the editor's ancestors while a tip is open. Scrolling
    // in either direction also moves the tip or closes it.
    tipWatch_ = new MoveWatch(this, [this] { FollowCodeTip(); });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int) { FollowCodeTip(); });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int) { FollowCodeTip(); });
    // While the scroll thumb is dragged and lineTips_ is set, a tooltip at the mouse shows the
    // number, in the current style, of the top visible line.
    connect(verticalScrollBar(), &QScrollBar::sliderMoved, this, [this](int) {
        if (!lineTips_) return;
        QToolTip::showText(QCursor::pos(), LineNumberText(FirstVisibleLine()), this);
    });

    // Styles come after hot keys and before line numbers, because ApplyLineNumbers sizes its
    // margin with the line-number style's font.
    LiveEditors().insert(this);
    ApplyHotKeys();
    ApplyStyles();
    ApplyLineNumbers();
    SetSelectionBounded(true);
    SetBookmarkMarginShown(false);
    // Seeded with the starting selection, so that the first CheckSelection emits SelChange only
    // after a real move.
    lastAnchor_ = SendScintilla(SCI_GETANCHOR);
    lastCaret_ = SendScintilla(SCI_GETCURRENTPOS);
}

// Closing the tip here removes its event filters from ancestors that still exist.
CodeEditor::~CodeEditor() {
    LiveEditors().remove(this);
    CloseCodeTip();
}

// ---- Positions ------------------------------------------------------------------

QString CodeEditor::TextRange(long start, long end) const {
    // Start and end are byte positions. SCI_GETTEXTRANGE writes a zero after the text, so the
    // buffer has one extra byte, which is cut off before decoding. An empty or reversed range
    // gives an empty string.
    if (end <= start) return QString();
    QByteArray bytes(static_cast<qsizetype>(end - start) + 1, '\0');
    SendScintilla(SCI_GETTEXTRANGE, start, end, bytes.data());
    bytes.truncate(static_cast<qsizetype>(end - start));
    return QString::fromUtf8(bytes);
}

// The line is clamped into the document, and the column counts UTF-16 code units from the line
// start. For example, on a line "héllo" at byte s, column 2 gives s+3, because é takes two bytes.
// A column past the line end, such as 99 on that line, gives the line end, before its CR LF.
long CodeEditor::PositionOf(int32_t line, int32_t column) const {
    const long lines = SendScintilla(SCI_GETLINECOUNT);
    if (line < 0) line = 0;
    if (line >= lines) line = static_cast<int32_t>(lines - 1);
    const long start = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const long end = SendScintilla(SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
    if (column <= 0) return start;
    const long pos = SendScintilla(SCI_POSITIONRELATIVECODEUNITS, static_cast<unsigned long>(start), static_cast<long>(column));
    if (pos <= 0 || pos > end) return end;
    return pos;
}

// The inverse of PositionOf: the column counts UTF-16 code units from the line start to the
// position. This matches QString indexes into LineText(line).
void CodeEditor::LineColumnOf(long position, int32_t& line, int32_t& column) const {
    line = static_cast<int32_t>(SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(position)));
    const long start = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    column = static_cast<int32_t>(SendScintilla(SCI_COUNTCODEUNITS, static_cast<unsigned long>(start), position));
}

// Without a lexer there is nothing to style. An upTo that is negative or past the end means the
// whole document. Only the part between the end already styled and upTo is lexed.
void CodeEditor::EnsureStyled(long upTo) const {
    if (!lexer()) return;
    const long length = SendScintilla(SCI_GETLENGTH);
    if (upTo < 0 || upTo > length) upTo = length;
    const long styled = SendScintilla(SCI_GETENDSTYLED);
    if (styled < upTo) SendScintilla(SCI_COLOURISE, static_cast<unsigned long>(styled), upTo);
}

// Gives the byte position where the line after the last one on screen starts. The +1 takes in a
// partly shown line at the bottom. When that line is past the document, the document length is
// used instead.
long CodeEditor::EndOfView() const {
    const long last = SendScintilla(SCI_GETFIRSTVISIBLELINE) + SendScintilla(SCI_LINESONSCREEN) + 1;
    if (last >= SendScintilla(SCI_GETLINECOUNT)) return SendScintilla(SCI_GETLENGTH);
    return SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(last));
}

// ---- Text -------------------------------------------------------------------------

// By the text's length: a zero character is text like any other.
QString CodeEditor::WholeText() const { return TextRange(0, SendScintilla(SCI_GETLENGTH)); }

// The old tip would point at text that is gone, so it is closed first.
void CodeEditor::SetWholeText(const QString& text) {
    CloseCodeTip();
    setText(NormaliseLineEnds(text));
    // The new text would carry the highlight's mark to wherever its line
    // breaks pushed it: the highlighted line keeps its number.
    SetHighlightedLine(highlightedLine_);
    // setText may leave the selection elsewhere, so listeners hear of it here.
    CheckSelection();
}

int32_t CodeEditor::LineCount() const { return static_cast<int32_t>(SendScintilla(SCI_GETLINECOUNT)); }

// The text without its CR LF; a line outside the document gives an empty string.
QString CodeEditor::LineText(int32_t line) const {
    if (line < 0 || line >= LineCount()) return QString();
    const long start = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const long end = SendScintilla(SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
    return TextRange(start, end);
}

// Asks for the document's pointer once and slices every line out of it, instead of a text-range
// request per line.
QStringList CodeEditor::Lines() const {
    const int32_t count = LineCount();
    QStringList lines;
    lines.reserve(count);
    // The document's bytes in one piece (the editor closes its gap for
    // that); nothing edits them before the last line is read.
    const char* text = reinterpret_cast<const char*>(static_cast<intptr_t>(SendScintilla(SCI_GETCHARACTERPOINTER)));
    for (int32_t line = 0; line < count; ++line) {
        const long start = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
        const long end = SendScintilla(SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
        lines << QString::fromUtf8(text + start, static_cast<qsizetype>(end - start));
    }
    return lines;
}

// Returns false, with the editor unchanged, when the file cannot be read as a regular file within
// kTextFileSizeLimit. Otherwise the bytes go through qvv2::FromAnsi into UTF-16 and are loaded
// with their line ends normalised.
bool CodeEditor::LoadFromFile(const QString& path) {
    // Only an ordinary file within the limit of program texts: a pipe or a
    // device in the file's place is refused without being read.
    QByteArray bytes;
    if (ReadRegularFile(path, kTextFileSizeLimit, bytes) != 0) return false;
    const std::u16string text = qvv2::FromAnsi(std::string(bytes.constData(), static_cast<size_t>(bytes.size())), "");
    LoadText(QString::fromStdU16String(text));
    return true;
}

// With keepLineEnds the text goes in as it is, and any lone CR or LF stays in the document.
void CodeEditor::LoadText(const QString& text, bool keepLineEnds) {
    CloseCodeTip();
    // A load is no edit: no Change event, nothing to undo (the undo
    // history would otherwise hold a second copy of the whole text), and
    // no modification notices at all while the text goes in: QScintilla
    // would turn the whole text into a string once more for its
    // accessibility notice.  The view keeps itself up to date without them;
    // the line-number margin, which follows the notices, is sized below.
    // The editor's buffers are sized for the text before it goes in, so
    // they do not grow in steps that leave room unused; what the load
    // freed goes back to the system.
    settingText_ = true;
    const QByteArray bytes = (keepLineEnds ? text : NormaliseLineEnds(text)).toUtf8();
    // The event mask and read-only state are saved here so they can be put back exactly once the
    // text is in.
    const long eventMask = SendScintilla(SCI_GETMODEVENTMASK);
    const bool readOnly = isReadOnly();
    SendScintilla(SCI_SETMODEVENTMASK, 0UL);
    SendScintilla(SCI_SETUNDOCOLLECTION, 0UL);
    // Scintilla refuses to clear or append to a read-only document, so read-only is lifted for the
    // load and restored right after.
    SendScintilla(SCI_SETREADONLY, 0UL);
    SendScintilla(SCI_CLEARALL);
    // Room for all the bytes plus one in a single allocation.
    SendScintilla(SCI_ALLOCATE, static_cast<unsigned long>(bytes.size()) + 1);
    // By its length, not up to a zero byte.
    SendScintilla(SCI_APPENDTEXT, static_cast<unsigned long>(bytes.size()), bytes.constData());
    SendScintilla(SCI_SETREADONLY, readOnly ? 1UL : 0UL);
    SendScintilla(SCI_SETUNDOCOLLECTION, 1UL);
    SendScintilla(SCI_SETMODEVENTMASK, static_cast<unsigned long>(eventMask));
    settingText_ = false;
    // Undo collection was off during the load, but history from before the load would still undo
    // into text that is no longer there, so it is dropped.
    EmptyUndoHistory();
    // The loaded text counts as unmodified: the save point moves here and changed_ is cleared.
    MarkSaved();
    UpdateLineNumberMargin();
    SetHighlightedLine(highlightedLine_);
    CheckSelection();
    // Returns free heap memory from the C library to the system, including what the old text and
    // the temporary UTF-8 copy used.
    malloc_trim(0);
}

// Sets Scintilla's save point and clears changed_; the next edit sets changed_ again through
// OnTextChanged.
void CodeEditor::MarkSaved() {
    SendScintilla(SCI_SETSAVEPOINT);
    changed_ = false;
}

void CodeEditor::EmptyUndoHistory() { SendScintilla(SCI_EMPTYUNDOBUFFER); }

// ---- Selection and caret ----------------------------------------------------------

EditorRange CodeEditor::Selection(bool normalised) const {
    // Without normalising, the start is the anchor and the end is the caret. With anchor 10 and
    // caret 4, the end comes before the start; normalising swaps them.
    long anchor = SendScintilla(SCI_GETANCHOR);
    long caret = SendScintilla(SCI_GETCURRENTPOS);
    if (normalised && anchor > caret) std::swap(anchor, caret);
    EditorRange r;
    LineColumnOf(anchor, r.StartLineNo, r.StartColNo);
    LineColumnOf(caret, r.EndLineNo, r.EndColNo);
    return r;
}

// The selection start and end are already in order, so the range is never reversed.
QString CodeEditor::SelectedText() const {
    const long a = SendScintilla(SCI_GETSELECTIONSTART);
    const long b = SendScintilla(SCI_GETSELECTIONEND);
    return TextRange(a, b);
}

void CodeEditor::ReplaceSelectedText(const QString& text) {
    const long start = SendScintilla(SCI_GETSELECTIONSTART);
    // Line ends are made CR LF like the rest of the document.
    const QByteArray bytes = NormaliseLineEnds(text).toUtf8();
    // Room for the new text at once: a long insertion would otherwise grow
    // the editor's buffers in steps, a copy each.
    const long length = SendScintilla(SCI_GETLENGTH);
    // For example, a length of 100 with bytes 10 to 30 selected and 50 new bytes gives 100 - 20 +
    // 50 = 120. That is more than 100, so 121 bytes are allocated. A shrinking replacement
    // allocates nothing.
    const long grown = length - (SendScintilla(SCI_GETSELECTIONEND) - start) + static_cast<long>(bytes.size());
    if (grown > length) SendScintilla(SCI_ALLOCATE, static_cast<unsigned long>(grown) + 1);
    // Grouped, so one undo takes back the whole replacement.
    SendScintilla(SCI_BEGINUNDOACTION);
    SendScintilla(SCI_TARGETFROMSELECTION);
    SendScintilla(SCI_REPLACETARGET, static_cast<uintptr_t>(bytes.size()), bytes.constData());
    SendScintilla(SCI_ENDUNDOACTION);
    // The caret ends at the start of the inserted text with nothing selected, not after it.
    SendScintilla(SCI_SETEMPTYSELECTION, static_cast<unsigned long>(start));
    CheckSelection();
}

// Line and column are clamped as in PositionOf. GOTOPOS also clears the selection and scrolls the
// caret into view.
void CodeEditor::PutCaret(int32_t line, int32_t column) {
    const long pos = PositionOf(line, column);
    SendScintilla(SCI_GOTOPOS, static_cast<unsigned long>(pos));
    CheckSelection();
}

// The first point becomes the anchor and the second the caret, so a range given backwards keeps
// the caret at its start.
void CodeEditor::SelectRange(int32_t startLine, int32_t startCol, int32_t endLine, int32_t endCol) {
    const long a = PositionOf(startLine, startCol);
    const long b = PositionOf(endLine, endCol);
    SendScintilla(SCI_SETSEL, static_cast<unsigned long>(a), b);
    CheckSelection();
}

int32_t CodeEditor::FirstVisibleLine() const { return static_cast<int32_t>(SendScintilla(SCI_GETFIRSTVISIBLELINE)); }

// A negative line is taken as 0.
void CodeEditor::SetFirstVisibleLine(int32_t line) {
    if (line < 0) line = 0;
    SendScintilla(SCI_SETFIRSTVISIBLELINE, static_cast<unsigned long>(line));
}

// Works on the caret's line as a QString, where the UTF-16 column from LineColumnOf is a direct
// index.
QString CodeEditor::WordAtCaret() const {
    int32_t line = 0, col = 0;
    LineColumnOf(SendScintilla(SCI_GETCURRENTPOS), line, col);
    const QString text = LineText(line);
    // A column past the text, which virtual space allows, is brought back to the line's length.
    qsizetype i = std::min<qsizetype>(col, text.size());
    // Touching a word: from its start to its end.
    if (i < text.size() && IsWordChar(text[i])) {
        while (i > 0 && IsWordChar(text[i - 1])) --i;
    } else {
        while (i > 0 && (text[i - 1] == u' ' || text[i - 1] == u'\t')) --i;
        // Caret after blanks: the word just before them is taken. For example, "foo  |" gives
        // "foo", while "x = |" gives an empty string, because '=' is no word character.
        if (i == 0 || !IsWordChar(text[i - 1])) return QString();
        while (i > 0 && IsWordChar(text[i - 1])) --i;
    }
    // From the word's start, the end is found by walking right over word characters.
    qsizetype j = i;
    while (j < text.size() && IsWordChar(text[j])) ++j;
    return text.mid(i, j - i);
}

// The character on the caret is used when it is not a blank. Otherwise the search steps back over
// blanks to the last character before them.
int32_t CodeEditor::TokenKindAtCaret() const {
    int32_t line = 0, col = 0;
    LineColumnOf(SendScintilla(SCI_GETCURRENTPOS), line, col);
    const QString text = LineText(line);
    qsizetype i = std::min<qsizetype>(col, text.size());
    // The token the caret touches, else the nearest one to its left.
    if (!(i < text.size() && text[i] != u' ' && text[i] != u'\t')) {
        while (i > 0 && (text[i - 1] == u' ' || text[i - 1] == u'\t')) --i;
        // Only blanks, or nothing, lie between the line start and the caret.
        if (i == 0) return tokNone;
        --i;
    }
    // Styles come from the lexer, which StyleAt runs far enough first.
    const int style = StyleAt(line, static_cast<int32_t>(i));
    switch (style) {
    case tsComment: return tokComment;
    case tsString: return tokString;
    case tsNumber: return tokNumber;
    case tsOperator: return tokOperator;
    // Keywords and scope names fall here, so a keyword reports tokWord.
    default: return IsWordChar(text[i]) ? tokWord : tokNone;
    }
}

// A line outside the document or a negative column gives tsText.
int CodeEditor::StyleAt(int32_t line, int32_t column) const {
    if (line < 0 || line >= LineCount() || column < 0) return tsText;
    const long pos = PositionOf(line, column);
    // Lexes up to one past the position, so that the character at it has its style before it is
    // read.
    EnsureStyled(pos + 1);
    return static_cast<int>(SendScintilla(SCI_GETSTYLEAT, static_cast<unsigned long>(pos)));
}

// Every caret- or selection-changing path ends here. SelChange and a tip update are sent only when
// the anchor or caret byte position differs from the last one seen.
void CodeEditor::CheckSelection() {
    const long anchor = SendScintilla(SCI_GETANCHOR);
    const long caret = SendScintilla(SCI_GETCURRENTPOS);
    // Runs before lastAnchor_ and lastCaret_ are updated, because the report compares against them
    // to tell whether the selection moved.
    if (QAccessible::isActive()) ReportSelectionToAccessibility(anchor, caret);
    if (anchor == lastAnchor_ && caret == lastCaret_) return;
    lastAnchor_ = anchor;
    lastCaret_ = caret;
    emit SelChange(this);
    if (tip_) {
        emit CodeTipUpdate(this, tip_.get());
        // The tip is looked at again after the signal. If a handler marked it destroyed, or it is
        // gone, it is closed; otherwise it is moved and redrawn for the new caret.
        if (tip_ && tip_->destroyed) CloseCodeTip();
        else PlaceCodeTip();
    }
}

void CodeEditor::ReportSelectionToAccessibility(long anchor, long caret) {
    // The caret's offset can change while its byte position stays (a
    // replacement before it), so the offset is compared.  Text events come
    // from QScintilla on every insertion and deletion.
    const long offset = CharactersBefore(*this, caret);
    // A selection event goes out when the selection moved and is not empty now or was not empty
    // before. A plain caret move from one empty selection to another sends only the cursor event.
    const bool selectionMoved = anchor != lastAnchor_ || caret != lastCaret_;
    if (selectionMoved && (anchor != caret || lastAnchor_ != lastCaret_)) {
        const long anchorOffset = anchor == caret ? offset : CharactersBefore(*this, anchor);
        QAccessibleTextSelectionEvent event(this, static_cast<int>(std::min(anchorOffset, offset)),
                                            static_cast<int>(std::max(anchorOffset, offset)));
        QAccessible::updateAccessibility(&event);
    }
    // The cursor event goes out only when the caret's offset changed. This can happen even when
    // CheckSelection saw the same byte position.
    if (offset == accessibleCaret_) return;
    accessibleCaret_ = offset;
    QAccessibleTextCursorEvent event(this, static_cast<int>(offset));
    QAccessible::updateAccessibility(&event);
}

// A load sets settingText_, so loading neither marks the editor changed nor emits Change.
void CodeEditor::OnTextChanged() {
    if (settingText_) return;
    changed_ = true;
    emit Change(this);
}

// ---- Events ------------------------------------------------------------------------

void CodeEditor::keyPressEvent(QKeyEvent* e) {
    // A KeyDown handler can set handled to true to take the key; Scintilla then never sees it.
    bool handled = false;
    emit KeyDown(this, vxKey::CodeOf(e), vxKey::ShiftOf(e->modifiers()), &handled);
    if (handled) {
        e->accept();
        return;
    }
    // Escape is taken only while a tip is open; otherwise it goes on to Scintilla.
    if (tip_ && e->key() == Qt::Key_Escape) {
        CloseCodeTip();
        e->accept();
        return;
    }
    QsciScintilla::keyPressEvent(e);
    CheckSelection();
    // SpaceKey comes after Scintilla has handled the key, so its handlers see the text and caret
    // with the space already typed.
    if (e->key() == Qt::Key_Space) emit SpaceKey(this, vxKey::ShiftOf(e->modifiers()));
}

// As with KeyDown, a KeyUp handler that sets handled keeps the release from Scintilla.
void CodeEditor::keyReleaseEvent(QKeyEvent* e) {
    bool handled = false;
    emit KeyUp(this, vxKey::CodeOf(e), vxKey::ShiftOf(e->modifiers()), &handled);
    if (!handled) QsciScintilla::keyReleaseEvent(e);
}

// Returns true when the drag carries local files and was ignored. The callers then skip
// QScintilla's handler, so only text drags are dropped into the editor.
bool CodeEditor::PassFileDrag(QDropEvent* e) {
    if (!IsFileList(e->mimeData())) return false;
    // Not taken here: the drag goes on to the widgets around the editor,
    // up to the first that takes it (the main window opens the files).
    e->ignore();
    return true;
}

void CodeEditor::dragEnterEvent(QDragEnterEvent* e) {
    if (!PassFileDrag(e)) QsciScintilla::dragEnterEvent(e);
}

void CodeEditor::dragMoveEvent(QDragMoveEvent* e) {
    if (!PassFileDrag(e)) QsciScintilla::dragMoveEvent(e);
}

void CodeEditor::dropEvent(QDropEvent* e) {
    if (!PassFileDrag(e)) QsciScintilla::dropEvent(e);
}

// Composing text through an input method can move the caret and selection.
void CodeEditor::inputMethodEvent(QInputMethodEvent* e) {
    QsciScintilla::inputMethodEvent(e);
    CheckSelection();
}

// The point is in the editor's own coordinates. A handler that sets handled keeps the press from
// Scintilla, so the caret does not move.
void CodeEditor::mousePressEvent(QMouseEvent* e) {
    bool handled = false;
    const QPoint p = e->position().toPoint();
    emit MouseDown(this, vxKey::ButtonsOf(e->button()), vxKey::ShiftOf(e->modifiers()), p.x(), p.y(), &handled);
    if (handled) {
        e->accept();
        return;
    }
    QsciScintilla::mousePressEvent(e);
    CheckSelection();
}

void CodeEditor::mouseReleaseEvent(QMouseEvent* e) {
    QsciScintilla::mouseReleaseEvent(e);
    CheckSelection();
}

// Only a move with a button held can drag out a selection, so plain hovering skips the check.
void CodeEditor::mouseMoveEvent(QMouseEvent* e) {
    QsciScintilla::mouseMoveEvent(e);
    if (e->buttons() != Qt::NoButton) CheckSelection();
}

void CodeEditor::focusInEvent(QFocusEvent* e) {
    QsciScintilla::focusInEvent(e);
    emit FocusIn(this);
}

// Closing before the base handler runs means the tip is gone by the time focus moves on.
void CodeEditor::focusOutEvent(QFocusEvent* e) {
    // A tip belongs to the caret: it does not stay over other windows.
    CloseCodeTip();
    QsciScintilla::focusOutEvent(e);
}

void CodeEditor::hideEvent(QHideEvent* e) {
    CloseCodeTip();
    QsciScintilla::hideEvent(e);
}

// Accepting stops the event from going on to parent widgets as well.
void CodeEditor::contextMenuEvent(QContextMenuEvent* e) {
    // The window that hosts the editor offers its own menu (MouseDown).
    e->accept();
}

// ---- Commands ----------------------------------------------------------------------

bool CodeEditor::CanUndo() const { return SendScintilla(SCI_CANUNDO) != 0; }
// Cut needs a writable document and a non-empty selection; copy needs only the selection.
bool CodeEditor::CanRedo() const { return SendScintilla(SCI_CANREDO) != 0; }
bool CodeEditor::CanCut() const { return !isReadOnly() && SendScintilla(SCI_GETSELECTIONEMPTY) == 0; }
bool CodeEditor::CanCopy() const { return SendScintilla(SCI_GETSELECTIONEMPTY) == 0; }
// Scintilla's own check, such as for a read-only document, comes first. The cached clipboard
// answer means the window system is read at most once per clipboard change.
bool CodeEditor::CanPaste() const { return SendScintilla(SCI_CANPASTE) != 0 && ClipboardHoldsText(); }

void CodeEditor::Undo() {
    SendScintilla(SCI_UNDO);
    CheckSelection();
}
void CodeEditor::Redo() {
    SendScintilla(SCI_REDO);
    CheckSelection();
}
void CodeEditor::Cut() {
    SendScintilla(SCI_CUT);
    CheckSelection();
}
// Copying moves neither caret nor selection, so no check follows.
void CodeEditor::Copy() { SendScintilla(SCI_COPY); }
void CodeEditor::Paste() {
    SendScintilla(SCI_PASTE);
    CheckSelection();
}

// A command value that is not listed does nothing.
void CodeEditor::RunCommand(int32_t command) {
    switch (command) {
    case cmdUnindentSelection: IndentSelection(false); break;
    case cmdUndo: Undo(); break;
    case cmdSelectLine: SelectCaretLine(); break;
    case cmdSelectAll:
        SendScintilla(SCI_SELECTALL);
        CheckSelection();
        break;
    case cmdRedo: Redo(); break;
    case cmdPaste: Paste(); break;
    case cmdLineDelete:
        SendScintilla(SCI_LINEDELETE);
        CheckSelection();
        break;
    case cmdLineCut:
        SendScintilla(SCI_LINECUT);
        CheckSelection();
        break;
    case cmdIndentSelection: IndentSelection(true); break;
    case cmdRefreshView:
        // A range of 0 to -1 restyles the whole document, then the view is repainted.
        if (lexer()) SendScintilla(SCI_COLOURISE, 0UL, -1L);
        viewport()->update();
        break;
    case cmdGotoLine: ShowGotoDialog(); break;
    case cmdReplace: ShowReplaceDialog(); break;
    case cmdFindPrevious: Find(false); break;
    case cmdFindNext: Find(true); break;
    case cmdFind: ShowFindDialog(); break;
    case cmdDelete: DeleteForward(); break;
    case cmdCut: Cut(); break;
    case cmdCopy: Copy(); break;
    case cmdToggleBookmark: ToggleBookmark(); break;
    case cmdPreviousBookmark: JumpToBookmark(false); break;
    case cmdNextBookmark: JumpToBookmark(true); break;
    // Only bookmarks are cleared; the highlight marker stays.
    case cmdClearBookmarks: SendScintilla(SCI_MARKERDELETEALL, static_cast<unsigned long>(kBookmarkMarker)); break;
    case cmdProperties: RunPropertiesDialog(nullptr); break;
    case cmdCodeTip: ShowCodeTip(); break;
    default: break;
    }
}

void CodeEditor::IndentSelection(bool indentLines) {
    const EditorRange r = Selection(true);
    int32_t last = r.EndLineNo;
    // A selection that ends at the start of a line leaves that line alone.
    if (last > r.StartLineNo && r.EndColNo == 0) --last;
    // All the line changes form one undo step.
    SendScintilla(SCI_BEGINUNDOACTION);
    for (int32_t line = r.StartLineNo; line <= last; ++line) {
        if (indentLines) indent(line);
        else unindent(line);
    }
    SendScintilla(SCI_ENDUNDOACTION);
    CheckSelection();
}

// Selects the caret's line together with its line end, up to the next line's start. On the last
// line the selection runs to the document's end.
void CodeEditor::SelectCaretLine() {
    int32_t line = 0, col = 0;
    LineColumnOf(SendScintilla(SCI_GETCURRENTPOS), line, col);
    const long start = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const long end = line + 1 < LineCount() ? SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line + 1))
                                            : SendScintilla(SCI_GETLENGTH);
    SendScintilla(SCI_SETSEL, static_cast<unsigned long>(start), end);
    CheckSelection();
}

// SCI_CLEAR deletes the selection, or, with none, the character after the caret.
void CodeEditor::DeleteForward() {
    SendScintilla(SCI_CLEAR);
    CheckSelection();
}

// A line outside the document has no bookmark. Otherwise the line's marker bits are tested for the
// bookmark bit.
bool CodeEditor::LineHasBookmark(int32_t line) const {
    if (line < 0 || line >= LineCount()) return false;
    return (SendScintilla(SCI_MARKERGET, static_cast<unsigned long>(line)) & (1L << kBookmarkMarker)) != 0;
}

bool CodeEditor::HasBookmarks() const {
    return SendScintilla(SCI_MARKERNEXT, 0UL, 1L << kBookmarkMarker) >= 0;
}

// Adds or removes the bookmark on the caret's line.
void CodeEditor::ToggleBookmark() {
    int32_t line = 0, col = 0;
    LineColumnOf(SendScintilla(SCI_GETCURRENTPOS), line, col);
    if (LineHasBookmark(line)) SendScintilla(SCI_MARKERDELETE, static_cast<unsigned long>(line), static_cast<long>(kBookmarkMarker));
    else SendScintilla(SCI_MARKERADD, static_cast<unsigned long>(line), static_cast<long>(kBookmarkMarker));
}

void CodeEditor::JumpToBookmark(bool forward) {
    int32_t line = 0, col = 0;
    LineColumnOf(SendScintilla(SCI_GETCURRENTPOS), line, col);
    const long mask = 1L << kBookmarkMarker;
    long found = -1;
    if (forward) {
        found = SendScintilla(SCI_MARKERNEXT, static_cast<unsigned long>(line + 1), mask);
        if (found < 0) found = SendScintilla(SCI_MARKERNEXT, 0UL, mask);
    } else {
        found = line > 0 ? SendScintilla(SCI_MARKERPREVIOUS, static_cast<unsigned long>(line - 1), mask) : -1;
        if (found < 0) found = SendScintilla(SCI_MARKERPREVIOUS, static_cast<unsigned long>(LineCount() - 1), mask);
    }
    if (found >= 0) PutCaret(static_cast<int32_t>(found), 0);
}

void CodeEditor::SetHighlightedLine(int32_t line) {
    RemoveHighlightMark();
    // Any negative line means no highlight and is kept as -1.
    highlightedLine_ = line < 0 ? -1 : line;
    // A line past the current text keeps its number but gets no mark. LoadText and SetWholeText
    // call this again, so the mark appears once a text long enough is loaded.
    if (highlightedLine_ >= 0 && highlightedLine_ < LineCount()) {
        SendScintilla(SCI_MARKERADD, static_cast<unsigned long>(highlightedLine_), static_cast<long>(kHighlightMarker));
        highlightMarkLine_ = highlightedLine_;
    }
}

// highlightMarkLine_ is where the mark was last put, or -1 when none was put.
void CodeEditor::RemoveHighlightMark() {
    // The mark is on one line at most.  Edits move it with its line: a
    // line break typed before or after it moves it by one line at most, so
    // it is looked for where it was put and next to it; only a mark that
    // went further (an edit of many lines above it) costs a pass over every
    // line, which a search for it would cost as well.
    const long mask = 1L << kHighlightMarker;
    const int32_t count = LineCount();
    // Looks on the line where the mark was put, then just below and just above it.
    for (const int32_t line : {highlightMarkLine_, highlightMarkLine_ + 1, highlightMarkLine_ - 1}) {
        if (line < 0 || line >= count) continue;
        if ((SendScintilla(SCI_MARKERGET, static_cast<unsigned long>(line)) & mask) == 0) continue;
        SendScintilla(SCI_MARKERDELETE, static_cast<unsigned long>(line), static_cast<long>(kHighlightMarker));
        highlightMarkLine_ = -1;
        return;
    }
    // Not found near its old line: every highlight marker is deleted. This step is skipped when
    // none was ever put.
    if (highlightMarkLine_ >= 0) SendScintilla(SCI_MARKERDELETEALL, static_cast<unsigned long>(kHighlightMarker));
    highlightMarkLine_ = -1;
}

// ---- Colours, font and options ------------------------------------------------------

QColor CodeEditor::StyleFore(int style) const {
    // The foreground colour, in order: the style's own slot, then the text slot, then black. Slots
    // hold BGR values that ColorFromBgr turns into QColor, and kNoColor means the slot is unset.
    int slot = clrText;
    switch (style) {
    case tsComment: slot = clrComment; break;
    case tsString: slot = clrString; break;
    case tsNumber: slot = clrNumber; break;
    case tsKeyword: slot = clrKeyword; break;
    case tsOperator: slot = clrOperator; break;
    case tsScope: slot = clrScope; break;
    default: break;
    }
    if (colors_[static_cast<size_t>(slot)] != kNoColor) return ColorFromBgr(colors_[static_cast<size_t>(slot)]);
    if (colors_[clrText] != kNoColor) return ColorFromBgr(colors_[clrText]);
    return QColor(Qt::black);
}

// The window slot, else white.
QColor CodeEditor::WindowColor() const {
    return colors_[clrWindow] != kNoColor ? ColorFromBgr(colors_[clrWindow]) : QColor(Qt::white);
}

// The background, in order: the style's own slot, then the text background slot, then the window
// colour, then white.
QColor CodeEditor::StyleBack(int style) const {
    int slot = clrTextBk;
    switch (style) {
    case tsComment: slot = clrCommentBk; break;
    case tsString: slot = clrStringBk; break;
    case tsNumber: slot = clrNumberBk; break;
    case tsKeyword: slot = clrKeywordBk; break;
    case tsOperator: slot = clrOperatorBk; break;
    case tsScope: slot = clrScopeBk; break;
    default: break;
    }
    if (colors_[static_cast<size_t>(slot)] != kNoColor) return ColorFromBgr(colors_[static_cast<size_t>(slot)]);
    if (colors_[clrTextBk] != kNoColor) return ColorFromBgr(colors_[clrTextBk]);
    return WindowColor();
}

namespace {
// Font size goes over in hundredths of a point, rounded; 10.5 points is sent as 1050. Bold maps to
// weight 700, anything else to 400.
void SetStyleFont(const CodeEditor& e, int style, const QFont& f) {
    const QByteArray family = f.family().toUtf8();
    e.SendScintilla(SB::SCI_STYLESETFONT, static_cast<uintptr_t>(style), family.constData());
    e.SendScintilla(SB::SCI_STYLESETSIZEFRACTIONAL, static_cast<unsigned long>(style),
                    static_cast<long>(f.pointSizeF() * 100 + 0.5));
    e.SendScintilla(SB::SCI_STYLESETWEIGHT, static_cast<unsigned long>(style), static_cast<long>(f.bold() ? 700 : 400));
    e.SendScintilla(SB::SCI_STYLESETITALIC, static_cast<unsigned long>(style), static_cast<long>(f.italic()));
    e.SendScintilla(SB::SCI_STYLESETUNDERLINE, static_cast<unsigned long>(style), static_cast<long>(f.underline()));
}
}  // namespace

void CodeEditor::ApplyStyles() {
    const QColor text = StyleFore(tsText);
    // The default style is set first, because STYLECLEARALL copies it to every style. Setting the
    // per-style colours before that would lose them.
    SetStyleFont(*this, STYLE_DEFAULT, font_);
    SendScintilla(SCI_STYLESETFORE, static_cast<unsigned long>(STYLE_DEFAULT), text);
    SendScintilla(SCI_STYLESETBACK, static_cast<unsigned long>(STYLE_DEFAULT), WindowColor());
    SendScintilla(SCI_STYLECLEARALL);
    // Only the lexer styles 0 to 6 get their own colours; other styles keep the default's.
    for (int style = 0; style < kStyleCount; ++style) {
        SendScintilla(SCI_STYLESETFORE, static_cast<unsigned long>(style), StyleFore(style));
        SendScintilla(SCI_STYLESETBACK, static_cast<unsigned long>(style), StyleBack(style));
    }
    // Line numbers default to the text colour on light grey, and the bookmark margin to a darker
    // grey.
    const QColor numberFore = colors_[clrLineNumber] != kNoColor ? ColorFromBgr(colors_[clrLineNumber]) : text;
    const QColor numberBack =
        colors_[clrLineNumberBk] != kNoColor ? ColorFromBgr(colors_[clrLineNumberBk]) : QColor(0xE0, 0xE0, 0xE0);
    SendScintilla(SCI_STYLESETFORE, static_cast<unsigned long>(STYLE_LINENUMBER), numberFore);
    SendScintilla(SCI_STYLESETBACK, static_cast<unsigned long>(STYLE_LINENUMBER), numberBack);
    const QColor margin =
        colors_[clrLeftMargin] != kNoColor ? ColorFromBgr(colors_[clrLeftMargin]) : QColor(0xC0, 0xC0, 0xC0);
    SendScintilla(SCI_SETMARGINBACKN, static_cast<unsigned long>(kBookmarkMargin), margin);
    const QColor mark = colors_[clrBookmark] != kNoColor ? ColorFromBgr(colors_[clrBookmark]) : QColor(Qt::green);
    const QColor markEdge = colors_[clrBookmarkBk] != kNoColor ? ColorFromBgr(colors_[clrBookmarkBk]) : text;
    SendScintilla(SCI_MARKERSETBACK, static_cast<unsigned long>(kBookmarkMarker), mark);
    SendScintilla(SCI_MARKERSETFORE, static_cast<unsigned long>(kBookmarkMarker), markEdge);
    // With no highlight colour set, the highlight paints the window colour, so it cannot be seen.
    const QColor highlight = colors_[clrHighlight] != kNoColor ? ColorFromBgr(colors_[clrHighlight]) : WindowColor();
    SendScintilla(SCI_MARKERSETBACK, static_cast<unsigned long>(kHighlightMarker), highlight);
    SendScintilla(SCI_SETCARETFORE, text);
    // A new font changes how wide the digits are, so the number margin is sized again.
    UpdateLineNumberMargin();
}

// Returns kNoColor for a slot outside the range of colour slots.
int32_t CodeEditor::SlotColor(int slot) const {
    if (slot < 0 || slot >= kColorSlotCount) return kNoColor;
    return colors_[static_cast<size_t>(slot)];
}

// A slot outside the range is refused. Every accepted change reapplies all styles.
bool CodeEditor::SetSlotColor(int slot, int32_t color) {
    if (slot < 0 || slot >= kColorSlotCount) return false;
    colors_[static_cast<size_t>(slot)] = color;
    ApplyStyles();
    return true;
}

bool CodeEditor::SetEditorFont(const QFont& font) {
    const double size = font.pointSizeF();
    // A size that is zero, negative, NaN or above 1638 points is refused, and the font stays as it
    // was.
    if (!(size > 0) || size > 1638) return false;
    font_ = font;
    ApplyStyles();
    return true;
}

// Keeps the setting in whitespaceShown_ and shows or hides marks for spaces and tabs.
void CodeEditor::SetWhitespaceShown(bool shown) {
    whitespaceShown_ = shown;
    setWhitespaceVisibility(shown ? WsVisible : WsInvisible);
}

// A shown bookmark margin is 16 pixels wide; a hidden one has width 0.
void CodeEditor::SetBookmarkMarginShown(bool shown) {
    bookmarkMargin_ = shown;
    setMarginWidth(kBookmarkMargin, shown ? 16 : 0);
}

void CodeEditor::SetSelectionBounded(bool on) {
    selectionBounded_ = on;
    // When the selection is not bounded, the caret and rectangular selections may go into virtual
    // space past a line's end.
    SendScintilla(SCI_SETVIRTUALSPACEOPTIONS, on ? 0UL : static_cast<unsigned long>(SCVS_USERACCESSIBLE | SCVS_RECTANGULARSELECTION));
}

// Stores the setting; ApplyLineNumbers then chooses the margin type and sizes it.
void CodeEditor::SetLineNumbersShown(bool on) {
    lineNumbers_ = on;
    ApplyLineNumbers();
}

void CodeEditor::SetLineNumberStyle(int32_t style) {
    lineNumberStyle_ = style;
    ApplyLineNumbers();
}

void CodeEditor::SetFirstLineNumber(int32_t number) {
    firstLineNumber_ = number;
    ApplyLineNumbers();
}

// The number is the first line number plus the zero-based line, computed in 64 bits so a large
// first number cannot overflow. Binary, octal and hexadecimal styles use the style's own value as
// the base, and every other style uses base 10.
QString CodeEditor::LineNumberText(int32_t line) const {
    const qint64 number = static_cast<qint64>(firstLineNumber_) + line;
    int base = 10;
    if (lineNumberStyle_ == lnBinary || lineNumberStyle_ == lnOctal || lineNumberStyle_ == lnHexadecimal)
        base = lineNumberStyle_;
    // The sign is written before the digits, so -10 in base 16 shows as "-A" rather than as a
    // two's-complement value.
    QString text = number < 0 ? QStringLiteral("-") + QString::number(-number, base) : QString::number(number, base);
    return base == 16 ? text.toUpper() : text;
}

void CodeEditor::HideMargins() {
    SetLineNumbersShown(false);
    SetBookmarkMarginShown(false);
    // Every margin of the widget, not only the two set up here, goes to width 0.
    for (int margin = 0; margin < margins(); ++margin) setMarginWidth(margin, 0);
}

// The x offset in the widget where text begins: frame, Scintilla's left margin and the width of
// each margin added up.
int CodeEditor::TextIndent() const {
    int indent = frameWidth() + static_cast<int>(SendScintilla(SCI_GETMARGINLEFT));
    for (int margin = 0; margin < margins(); ++margin) indent += marginWidth(margin);
    return indent;
}

void CodeEditor::ApplyLineNumbers() {
    // Scintilla's own numbering counts in decimal from 1. Any other base or first number needs
    // margin text written line by line.
    const bool native = (lineNumberStyle_ != lnBinary && lineNumberStyle_ != lnOctal && lineNumberStyle_ != lnHexadecimal) &&
                        firstLineNumber_ == 1;
    // Text left from an earlier style is cleared first, so it cannot show in a margin that is
    // switched back to native numbers.
    SendScintilla(SCI_MARGINTEXTCLEARALL);
    SendScintilla(SCI_SETMARGINTYPEN, static_cast<unsigned long>(kNumberMargin),
                  static_cast<long>(native ? SC_MARGIN_NUMBER : SC_MARGIN_RTEXT));
    UpdateLineNumberMargin();
}

// Also runs on every change in the line count, through linesChanged.
void CodeEditor::UpdateLineNumberMargin() {
    if (!lineNumbers_) {
        setMarginWidth(kNumberMargin, 0);
        return;
    }
    // An empty document still counts as one line, so there is always a number to size the margin
    // by.
    const int32_t count = std::max<int32_t>(1, LineCount());
    const bool native = SendScintilla(SCI_GETMARGINTYPEN, static_cast<unsigned long>(kNumberMargin)) == SC_MARGIN_NUMBER;
    QString widest = LineNumberText(count - 1);
    // The first line's text can be the wider one, for example "-100" against "5" when numbers
    // start below zero.
    if (LineNumberText(0).size() > widest.size()) widest = LineNumberText(0);
    if (!native) {
        // Custom numbering writes the text of every line, so the cost grows with the length of the
        // document.
        for (int32_t line = 0; line < count; ++line) {
            const QByteArray t = LineNumberText(line).toUtf8();
            SendScintilla(SCI_MARGINSETTEXT, static_cast<uintptr_t>(line), t.constData());
            SendScintilla(SCI_MARGINSETSTYLE, static_cast<unsigned long>(line), static_cast<long>(STYLE_LINENUMBER));
        }
    }
    // The margin is sized by a run of 9s one longer than the widest number, and never shorter than
    // four. For example, 1200 lines give "1200", so the margin is sized by "99999".
    setMarginWidth(kNumberMargin, QString(std::max<qsizetype>(widest.size(), 3) + 1, u'9'));
}

// ---- Code tips -----------------------------------------------------------------------

void CodeEditor::ShowCodeTip() {
    // Only one tip exists at a time.
    CloseCodeTip();
    int kind = 0;
    emit CodeTipRequest(this, &kind);
    // CodeTipRequest handlers set kind. Only a kind of 4 goes on to build a tip; any other value
    // leaves none open.
    if (kind != 4) return;
    tip_ = std::make_unique<CodeTip>();
    tip_->Font = font_;
    emit CodeTipInitialize(this, tip_.get());
    // A CodeTipInitialize handler can mark the tip destroyed, and then no window is made.
    if (!tip_ || tip_->destroyed) {
        CloseCodeTip();
        return;
    }
    // A frameless tool-tip window owned by the editor; its look and place come from PlaceCodeTip.
    tipWindow_ = new QLabel(this, Qt::ToolTip | Qt::FramelessWindowHint);
    tipWindow_->setObjectName(QStringLiteral("codeTip"));
    tipWindow_->setTextFormat(Qt::PlainText);
    tipWindow_->setMargin(3);
    tipWindow_->setFrameShape(QFrame::Box);
    PlaceCodeTip();
    tipWindow_->show();
    // The tip stands under its line on the screen: it follows the windows
    // around the editor when they move.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        // Each ancestor is held by QPointer, so CloseCodeTip can skip one that has been deleted in
        // the meantime.
        w->installEventFilter(tipWatch_);
        tipWatched_.emplace_back(w);
    }
}

// Called when the view scrolls or an ancestor moves. A caret scrolled out of the visible area
// closes the tip; otherwise the tip moves with it.
void CodeEditor::FollowCodeTip() {
    if (!tip_ || !tipWindow_) return;
    const long pos = SendScintilla(SCI_GETCURRENTPOS);
    const QPoint caret(static_cast<int>(SendScintilla(SCI_POINTXFROMPOSITION, 0UL, pos)),
                       static_cast<int>(SendScintilla(SCI_POINTYFROMPOSITION, 0UL, pos)));
    if (!viewport()->rect().contains(caret)) {
        CloseCodeTip();
        return;
    }
    PlaceCodeTip();
}

// The colours, font, text and size are reapplied on every call, so changes a CodeTipUpdate handler
// makes to the tip show up.
void CodeEditor::PlaceCodeTip() {
    if (!tip_ || !tipWindow_) return;
    QPalette pal = tipWindow_->palette();
    pal.setColor(QPalette::Window, ColorFromBgr(tip_->BackColor));
    pal.setColor(QPalette::WindowText, ColorFromBgr(tip_->ForeColor));
    tipWindow_->setPalette(pal);
    tipWindow_->setAutoFillBackground(true);
    tipWindow_->setFont(tip_->Font);
    tipWindow_->setText(tip_->Text);
    // Values[2], when positive, caps the width. Values[0] and Values[1] shift the tip from the
    // caret.
    if (tip_->Values[2] > 0) tipWindow_->setMaximumWidth(tip_->Values[2]);
    tipWindow_->adjustSize();
    const long pos = SendScintilla(SCI_GETCURRENTPOS);
    const int x = static_cast<int>(SendScintilla(SCI_POINTXFROMPOSITION, 0UL, pos));
    const int y = static_cast<int>(SendScintilla(SCI_POINTYFROMPOSITION, 0UL, pos));
    const int h = static_cast<int>(SendScintilla(SCI_TEXTHEIGHT, 0UL));
    // The tip sits one text line below the caret. With the caret at (40, 32), a line height of 16
    // and shifts of (0, 2), it goes to (40, 50) in the view, mapped to the screen.
    const QPoint at = viewport()->mapToGlobal(QPoint(x + tip_->Values[0], y + h + tip_->Values[1]));
    tipWindow_->move(at);
}

// With no tip open this only clears the empty state, so every path can call it.
void CodeEditor::CloseCodeTip() {
    tip_.reset();
    for (const QPointer<QWidget>& w : tipWatched_)
        if (w) w->removeEventFilter(tipWatch_);
    tipWatched_.clear();
    if (tipWindow_) {
        tipWindow_->hide();
        // The label is deleted later, from the event loop, rather than at once.
        tipWindow_->deleteLater();
        tipWindow_ = nullptr;
    }
}

// ---- Hidden buffer window -------------------------------------------------------------

HiddenEditorWindow::HiddenEditorWindow(QWidget* parent) : QWidget(parent), source(new CodeEditor(this)) {
    // A widget holding one CodeEditor child. The object names make both findable by name through
    // Qt's object lookup.
    setObjectName(QStringLiteral("frmSource"));
    source->setObjectName(QStringLiteral("source"));
}

}  // namespace platform
