/*
 * Lets the player draw a board cell by cell while a verdict on it is kept up to date. Pointer,
 * keys and buttons all act on one model held in session state; a finished stroke, an undo, a redo
 * or a resize then goes through edited, which lays out the cells, asks for a new verdict and
 * refreshes the labels. The cell objects only mirror the model. start must run first, as it
 * creates `live_` and the palette. Save and Play share boardText, whose opening mark tells them
 * whether the board is solvable, and a session flag tells the level list's door to reopen the
 * list.
 */
#include "shell/editor.h"

#include <algorithm>
#include <cmath>

#include "puzzles/board_code.h"
#include "runtime/background.h"
#include "runtime/board_shelf.h"
#include "runtime/game_object.h"
#include "runtime/scene.h"
#include "runtime/widgets.h"
#include "shell/board_play.h"
#include "shell/panels.h"

namespace tumble {

using play::show;

// --- session state ----------------------------------------------------------------------

editor::Model& EditorBoards::of(const std::string& game) {
    // The model is made on first use. The map holds pointers, so a reference handed out stays good
    // while other games' models are added.
    auto& slot = byGame[game];
    if (!slot) slot = std::make_unique<editor::Model>(game);
    return *slot;
}

namespace editor {

// Any name but "paint" leads to the block editor, the same default that lookOf takes.
std::string editorScene(const std::string& game) { return game == "paint" ? "paint-editor" : "block-editor"; }

}  // namespace editor

namespace {

// How each kind looks on the grid: a colour, and its symbol where the
// colour alone would not tell it apart.
struct CellLook {
    Color color;
    // Not owned: the looks built in these functions all point at string literals, so a CellLook
    // can be copied freely.
    const char* glyph;
};

// A symbol's look depends on the game: 'H' is nearly black on a block board and blue-grey on a
// paint board. A symbol without a case gets the faint square of an empty cell, so a new kind needs
// a case here to be told from nothing.
CellLook lookOf(const std::string& game, char symbol) {
    if (game == "paint") {
        switch (symbol) {
            case 'o': return {{1, 1, 1, 1}, ""};
            case '_': return {{0.62f, 0.64f, 0.68f, 1}, ""};
            case 'X': return {{0.30f, 0.27f, 0.25f, 1}, "X"};
            case 'H': return {{0.35f, 0.38f, 0.55f, 1}, "o"};
            case 'h': return {{0.20f, 0.22f, 0.35f, 1}, ""};
            case '1': return {{0.85f, 0.22f, 0.20f, 1}, "1"};
            case '2': return {{0.20f, 0.45f, 0.85f, 1}, "2"};
            case '3': return {{0.25f, 0.65f, 0.30f, 1}, "3"};
            default: return {{0.10f, 0.10f, 0.14f, 0.12f}, ""};  // empty: a faint square on the backdrop
        }
    }
    switch (symbol) {
        case 'o': return {{0.60f, 0.65f, 0.72f, 1}, ""};
        case 'S': return {{0.30f, 0.68f, 0.35f, 1}, "S"};
        case 'H': return {{0.05f, 0.05f, 0.07f, 1}, "H"};
        case 'F': return {{0.92f, 0.55f, 0.20f, 1}, "F"};
        case 'I': return {{0.50f, 0.30f, 0.70f, 1}, "I"};
        case 'E': return {{0.72f, 0.58f, 0.88f, 1}, "E"};
        case '-': return {{0.25f, 0.45f, 0.85f, 1}, "-"};
        case '+': return {{0.15f, 0.65f, 0.65f, 1}, "+"};
        case '<': return {{0.90f, 0.80f, 0.25f, 1}, "<"};
        case '>': return {{0.90f, 0.80f, 0.25f, 1}, ">"};
        case '^': return {{0.90f, 0.80f, 0.25f, 1}, "^"};
        case 'v': return {{0.90f, 0.80f, 0.25f, 1}, "v"};
        case 'T': return {{0.85f, 0.20f, 0.25f, 1}, "T"};
        case 'h': return {{0.55f, 0.70f, 0.85f, 0.6f}, "h"};
        case 'W': return {{0.55f, 0.38f, 0.25f, 1}, "W"};
        default: return {{0.10f, 0.10f, 0.14f, 0.12f}, ""};
    }
}

Color ink(const Color& under) {
    // Weighs the channels for brightness, then blends with a light backdrop of 0.95 by the
    // colour's alpha. The opaque red of 'T' gives 0.255 + 0.12 + 0.025 = 0.40, so white ink; the
    // faint empty square, at alpha 0.12, gives about 0.01 + 0.84 = 0.85, so dark ink.
    const float light = (0.3f * under.r + 0.6f * under.g + 0.1f * under.b) * under.a + 0.95f * (1 - under.a);
    return light > 0.5f ? Color{0.08f, 0.08f, 0.1f, 1} : Color{1, 1, 1, 1};
}

// A name the shelf takes: letters, digits, spaces, '-' and '_'.
bool nameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '-' ||
           c == '_';
}
constexpr std::size_t kNameLength = 40;

// The label has to be the square's first child, because look finds it with children().front().
GameObject* makeSquare(Scene& scene, const std::string& name, GameObject* parent) {
    GameObject* o = scene.createObject(name, parent);
    o->addComponent<ScreenRect>();
    o->addComponent<Image>();
    GameObject* label = scene.createObject("Label", o);
    label->addComponent<Text>();
    return o;
}

void place(GameObject* o, Vec3 offset, float side) {
    auto* rect = o->getComponent<ScreenRect>();
    // With both anchors at the parent's centre, `offset` is measured from there and `side` is the
    // full size.
    rect->anchorMin = rect->anchorMax = {0.5f, 0.5f, 0};
    rect->offset = offset;
    rect->size = {side, side, 0};
}

void look(GameObject* o, const CellLook& l, float side) {
    o->getComponent<Image>()->color = l.color;
    auto* text = o->children().front()->getComponent<Text>();
    text->text = l.glyph;
    text->fontSize = side * 0.6f;
    text->color = ink(l.color);
}

}  // namespace

// --- BoardEditor -----------------------------------------------------------------------

const TypeInfo& BoardEditor::typeInfo() {
    // The operation names are looked up as strings: "Pick" here must match what makePalette writes
    // into its buttons.
    static const TypeInfo info = TypeInfo::describe<BoardEditor>("BoardEditor")
                                     .field("game", &BoardEditor::game)
                                     .field("grid", &BoardEditor::grid).required().needs<ScreenRect>()
                                     .field("palette", &BoardEditor::palette).required().needs<ScreenRect>()
                                     .field("verdictTxt", &BoardEditor::verdictTxt).required()
                                     .field("nameTxt", &BoardEditor::nameTxt).required()
                                     .field("messageTxt", &BoardEditor::messageTxt).required()
                                     .field("undoButton", &BoardEditor::undoButton).needs<Button>()
                                     .field("redoButton", &BoardEditor::redoButton).needs<Button>()
                                     .field("pasteButton", &BoardEditor::pasteButton).needs<Button>()
                                     .field("maxCell", &BoardEditor::maxCell).atLeast(8)
                                     .op("Undo", &BoardEditor::Undo)
                                     .op("Redo", &BoardEditor::Redo)
                                     .op("Play", &BoardEditor::Play)
                                     .op("Save", &BoardEditor::Save)
                                     .op("Paste", &BoardEditor::Paste)
                                     .op("Back", &BoardEditor::Back)
                                     .op("Pick", &BoardEditor::Pick)
                                     .op("EditName", &BoardEditor::EditName)
                                     .op("GrowTop", &BoardEditor::GrowTop)
                                     .op("GrowBottom", &BoardEditor::GrowBottom)
                                     .op("GrowLeft", &BoardEditor::GrowLeft)
                                     .op("GrowRight", &BoardEditor::GrowRight)
                                     .op("ShrinkTop", &BoardEditor::ShrinkTop)
                                     .op("ShrinkBottom", &BoardEditor::ShrinkBottom)
                                     .op("ShrinkLeft", &BoardEditor::ShrinkLeft)
                                     .op("ShrinkRight", &BoardEditor::ShrinkRight);
    return info;
}

// Looked up by game on each call. The model belongs to the session, so it outlives this component
// when a play test loads another scene.
editor::Model& BoardEditor::model() const { return scene().session<EditorBoards>().of(game); }

void BoardEditor::start() {
    // Comes first because update, edited and showState use `live_` without a null check.
    live_ = std::make_unique<LiveVerdict>(scene().services().work);
    editor::Model& m = model();
    // A new board takes a name no board of the shelf has, so Save never
    // replaces one by chance.
    if (BoardShelf* shelf = scene().services().shelf; shelf && m.edition() == 0 && !m.canRedo() && m.name == "My board") {
        // A board that has an edition, a redo step or a name of its own skips this, so work in
        // progress is not renamed.
        const auto kept = shelf->boards(game);
        auto taken = [&](const std::string& n) {
            return std::any_of(kept.begin(), kept.end(), [&](const ShelfBoard& b) { return b.name == n; });
        };
        // With "My board" and "My board 2" on the shelf, k goes from 2 to 3 and the name ends as
        // "My board 3". A free name is left alone.
        for (int k = 2; taken(m.name); ++k) m.name = "My board " + std::to_string(k);
    }
    show(pasteButton, scene().services().clipboard != nullptr);
    makePalette();
    layoutCells();
    live_->check(game, model().text());
    showState();
}

void BoardEditor::makePalette() {
    const auto& kinds = model().palette();
    const auto* area = palette->getComponent<ScreenRect>();
    // Two rows, the first taking the odd one: 9 kinds give (9 + 1) / 2 = 5 to a row, so 5 in the
    // first and 4 in the second. The side then has to fit both the row's width and half the
    // height.
    const int perRow = static_cast<int>((kinds.size() + 1) / 2);
    const float side = std::min(area->size.x / static_cast<float>(perRow), area->size.y / 2);
    // A ring behind the chosen kind (drawn first, so under it).
    chosenRing_ = scene().createObject("Chosen", palette);
    chosenRing_->addComponent<ScreenRect>();
    chosenRing_->addComponent<Image>()->color = Color{0.10f, 0.12f, 0.18f, 1};
    chosenRing_->getComponent<Image>()->cornerRadius = side * 0.18f;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        // The object's name is the kind's symbol, and Pick reads the choice from that name alone.
        GameObject* o = makeSquare(scene(), std::string(1, kinds[i].symbol), palette);
        auto* button = o->addComponent<Button>();
        button->target = &gameObject();
        button->operation = "Pick";
        const int row = static_cast<int>(i) / perRow, col = static_cast<int>(i) % perRow;
        // With 5 to a row, columns 0 to 4 sit at -2 to 2 sides from the centre and the two rows at
        // 0.5 and -0.5. A shorter second row starts at the first column and is not centred. The
        // factor 0.84 leaves the gaps.
        place(o, {(static_cast<float>(col) - static_cast<float>(perRow - 1) / 2) * side, (0.5f - static_cast<float>(row)) * side, 0},
              side * 0.84f);
        CellLook l = lookOf(game, kinds[i].symbol);
        if (kinds[i].symbol == '.') l = {{0.13f, 0.14f, 0.17f, 1}, "x"};  // the eraser
        // A kind that the grid tells by colour alone still gets a sign on its button.
        if (!*l.glyph) l.glyph = kinds[i].symbol == 'o' ? "o" : "_";
        look(o, l, side * 0.84f);
        o->getComponent<Image>()->cornerRadius = side * 0.12f;
        // Pushed in palette order, since showState uses one index for `kinds_` and the model's
        // palette.
        kinds_.push_back(o);
    }
}

float BoardEditor::cellSize() const {
    const auto* area = grid->getComponent<ScreenRect>();
    const editor::Model& m = model();
    // Canvas units, the tightest of three limits: a 900 by 600 area with a 20 by 6 board and
    // `maxCell` 90 gives min(90, 45, 100) = 45. Layout, painting and hit testing all ask here, so
    // they agree on the size.
    return std::min({maxCell, area->size.x / static_cast<float>(m.width()), area->size.y / static_cast<float>(m.height())});
}

void BoardEditor::layoutCells() {
    const editor::Model& m = model();
    const std::size_t count = static_cast<std::size_t>(m.width() * m.height());
    // Cell objects are reused: surplus ones go from the back, missing ones are added. The index z
    // * width + x shifts with the width, so an object stands for no fixed square, and its name and
    // place are set again below.
    while (cells_.size() > count) {
        scene().destroy(cells_.back());
        cells_.pop_back();
    }
    while (cells_.size() < count) cells_.push_back(makeSquare(scene(), "Cell", grid));
    const float side = cellSize();
    for (int z = 0; z < m.height(); ++z)
        for (int x = 0; x < m.width(); ++x) {
            // Named "X-Z", so a script or a test finds a cell by where it is.
            cells_[static_cast<std::size_t>(z * m.width() + x)]->setName(std::to_string(x) + "-" + std::to_string(z));
            // Centres the board on the grid: with a width of 4 the columns sit at -1.5, -0.5, 0.5
            // and 1.5 sides, with a width of 5 column 2 sits at 0. cellAt undoes this sum, so the
            // two must change together.
            place(cells_[static_cast<std::size_t>(z * m.width() + x)],
                  {(static_cast<float>(x) - static_cast<float>(m.width() - 1) / 2) * side,
                   (static_cast<float>(z) - static_cast<float>(m.height() - 1) / 2) * side, 0},
                  side * 0.92f);
        }
    paintCells();
}

void BoardEditor::paintCells() {
    // Needs one object in `cells_` for each cell of the model, so after a change of size
    // layoutCells has to run first.
    const editor::Model& m = model();
    const float side = cellSize() * 0.92f;
    for (int z = 0; z < m.height(); ++z)
        for (int x = 0; x < m.width(); ++x) look(cells_[static_cast<std::size_t>(z * m.width() + x)], lookOf(game, m.at(x, z)), side);
}

bool BoardEditor::cellAt(Vec2 pixels, int& x, int& z) const {
    // The grid's rect sits at the canvas's centre; the canvas scales by its
    // Canvas setting, as the widget layout places it.
    const Vec2 screen = scene().screenSize();
    const Canvas* canvas = grid->getComponentInParent<Canvas>();
    // `x` and `z` count only when the result is true; a point past the far edge still writes them
    // before it is refused.
    if (!canvas || screen.x <= 0 || screen.y <= 0) return false;
    const Vec3 ref = canvas->referenceSize;
    // The two rules can differ widely. For a reference of 1080 by 1920 on a 1280 by 720 screen,
    // "shorter" gives 720 / 1080 = 0.67, the other min(1.19, 0.375) = 0.375. A scale unlike the
    // layout's would send taps to the wrong cell.
    const float scale = canvas->scaleBy == "shorter" ? std::min(screen.x, screen.y) / std::min(ref.x, ref.y)
                                                     : std::min(screen.x / ref.x, screen.y / ref.y);
    const auto* area = grid->getComponent<ScreenRect>();
    const editor::Model& m = model();
    const float side = cellSize() * scale;
    const float cx = screen.x / 2 + area->offset.x * scale, cy = screen.y / 2 + area->offset.y * scale;
    // Distance from the centre in cells, moved so that 0 is the board's edge. With 45-pixel cells
    // and a width of 10, a tap 100 pixels along x from the centre gives 2.22 + 5 = 7.22, so column
    // 7. The whole side counts, so a tap in the gap between squares still finds a cell.
    const float fx = (pixels.x - cx) / side + static_cast<float>(m.width()) / 2;
    const float fz = (pixels.y - cy) / side + static_cast<float>(m.height()) / 2;
    // Tested before the cast, which cuts toward zero: -0.4 would otherwise land in cell 0.
    if (fx < 0 || fz < 0) return false;
    x = static_cast<int>(fx);
    z = static_cast<int>(fz);
    return x < m.width() && z < m.height();
}

void BoardEditor::update() {
    // Polled ahead of the naming branch, which returns early, so an answer can still arrive while
    // a name is typed.
    live_->poll();
    const FrameInput& in = input();
    editor::Model& m = model();

    // While a name is typed this branch takes the whole frame: U is a letter, Backspace deletes,
    // and Escape ends the typing instead of leaving the editor.
    if (naming_) {
        std::string& name = m.name;
        // The name stands selected until the first key: typing replaces it.
        if (freshName_ && (!in.typed.empty() || in.keyDown(Key::Backspace))) {
            // Any typed character clears the old name, even one that nameChar then refuses. A
            // first Backspace clears it whole and deletes nothing more.
            name.clear();
            freshName_ = false;
        } else if (in.keyDown(Key::Backspace) && !name.empty()) {
            name.pop_back();
        }
        for (char c : in.typed)
            if (nameChar(c) && name.size() < kNameLength && !(name.empty() && c == ' ')) name += c;
        if (in.keyDown(Key::Enter) || in.keyDown(Key::Escape)) {
            while (!name.empty() && name.back() == ' ') name.pop_back();
            if (name.empty()) name = "My board";
            naming_ = false;
            // Gives the checker the text as it stands after naming, since boardText uses the live
            // answer only when the texts match.
            live_->check(game, m.text());
        }
        showState();
        return;
    }
    if (in.keyDown(Key::Escape)) return Back();
    if (in.keyDown(Key::U) || in.keyDown(Key::Backspace)) Undo();

    for (const PointerEdge& edge : in.pointerEdges) {
        // A press or release on a button belongs to that button and must not paint the cell under
        // it.
        if (edge.onButton) continue;
        int x = 0, z = 0;
        if (edge.down) {
            if (!cellAt(edge.position, x, z)) continue;
            m.beginStroke(x, z, chosen_);
            // beginStroke has handled this cell. Remembering it keeps a pointer held still from
            // stroking the same cell on each frame.
            lastX_ = x;
            lastZ_ = z;
            paintCells();
        } else if (m.stroking()) {
            // Letting go outside the board still ends the stroke, just without a last cell. edited
            // runs here, so a drag asks for one verdict and not one for each cell it crosses.
            if (cellAt(edge.position, x, z)) m.strokeTo(x, z);
            m.endStroke();
            edited();
        }
    }
    if (m.stroking() && in.pointerHeld) {
        int x = 0, z = 0;
        if (cellAt(in.pointerPosition, x, z) && (x != lastX_ || z != lastZ_)) {
            m.strokeTo(x, z);
            lastX_ = x;
            lastZ_ = z;
            paintCells();
        }
    }
    showState();
}

void BoardEditor::edited() {
    // An undo, a redo or a resize may change the board's size, so the cells are laid out again and
    // not just repainted.
    layoutCells();
    live_->check(game, model().text());
    // The last message spoke of the board as it was before this edit.
    if (messageTxt) messageTxt->text.clear();
    showState();
}

// Runs on each frame as well as after changes, so it only sets values and creates nothing.
void BoardEditor::showState() {
    editor::Model& m = model();
    if (verdictTxt) verdictTxt->text = live_->answer().message;
    // With the name "Maze", EditName shows "[Maze]"; typing "a" then shows "a_", and Enter leaves
    // "a".
    if (nameTxt) nameTxt->text = naming_ ? (freshName_ ? "[" + m.name + "]" : m.name + "_") : m.name;
    if (undoButton) undoButton->getComponent<Button>()->interactable = m.canUndo();
    if (redoButton) redoButton->getComponent<Button>()->interactable = m.canRedo();
    const auto& kinds = m.palette();
    for (std::size_t i = 0; i < kinds_.size(); ++i) {
        if (kinds[i].symbol != chosen_) continue;
        const auto* at = kinds_[i]->getComponent<ScreenRect>();
        // The ring is 0.84 * 1.18 = 0.99 of a palette slot, so it frames the button without
        // reaching its neighbours.
        place(chosenRing_, at->offset, at->size.x * 1.18f);
    }
}

void BoardEditor::Undo() {
    // With nothing to undo, no new verdict is asked for and the message stays.
    if (model().undo()) edited();
}

void BoardEditor::Redo() {
    if (model().redo()) edited();
}

void BoardEditor::Pick() {
    GameObject* pressed = scene().currentSelection();
    // Palette buttons have one-letter names, so a selection with a longer name is not a kind and
    // changes nothing.
    if (!pressed || pressed->name().size() != 1) return;
    chosen_ = pressed->name()[0];
    showState();
}

void BoardEditor::EditName() {
    naming_ = true;
    freshName_ = true;
    showState();
}

void BoardEditor::resize(bool grew, editor::Edge e) {
    editor::Model& m = model();
    // A refused change of size leaves the cells, the verdict and the message as they are.
    if (grew ? m.grow(e) : m.shrink(e)) edited();
}

void BoardEditor::GrowTop() { resize(true, editor::Edge::Top); }
void BoardEditor::GrowBottom() { resize(true, editor::Edge::Bottom); }
void BoardEditor::GrowLeft() { resize(true, editor::Edge::Left); }
void BoardEditor::GrowRight() { resize(true, editor::Edge::Right); }
void BoardEditor::ShrinkTop() { resize(false, editor::Edge::Top); }
void BoardEditor::ShrinkBottom() { resize(false, editor::Edge::Bottom); }
void BoardEditor::ShrinkLeft() { resize(false, editor::Edge::Left); }
void BoardEditor::ShrinkRight() { resize(false, editor::Edge::Right); }

std::string BoardEditor::boardText() {
    editor::Model& m = model();
    const std::string plain = m.text();
    verdict::Answer answer = live_->answer();
    // The live answer serves only if it is finished and was given for this very text. Otherwise
    // the board is judged here and now, so a Save straight after an edit does not carry the
    // verdict of the board before it.
    if (live_->checking() || live_->text() != plain) answer = verdict::judge(game, plain);
    // Built again because the hints are known only once there is an answer.
    std::string text = m.text(answer.hints);
    // A board saved before it is solvable says so in its file.
    if (answer.kind != verdict::Kind::Solvable) text = "# unsolved: " + answer.message + "\n" + text;
    return text;
}

void BoardEditor::Paste() {
    Clipboard* clipboard = scene().services().clipboard;
    if (!clipboard) return;
    std::optional<std::string> held = clipboard->text();
    if (!held) return say("The clipboard holds no board code");
    std::string code = *held;
    // Removes the spaces and line breaks that a copied code picks up when it was wrapped.
    code.erase(std::remove_if(code.begin(), code.end(), [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }),
               code.end());
    std::string text, error;
    if (!code::decodeText(code, text, error)) return say("Not a board code (" + error + ")");
    // The paste is one step of the history: Undo takes the old board back.
    editor::Model& m = model();
    if (!m.open(text, error, true))
        return say(game == "paint" ? "That code is a rolling-block board, not a paint board"
                                   : "That code is a paint board, not a rolling-block board");
    // The steps of edited, except that the message line gets news of the paste instead of being
    // cleared.
    layoutCells();
    live_->check(game, m.text());
    say("Opened \"" + m.name + "\" from the clipboard");
    showState();
}

void BoardEditor::say(const std::string& message) {
    if (messageTxt) messageTxt->text = message;
}

void BoardEditor::Save() {
    BoardShelf* shelf = scene().services().shelf;
    if (!shelf) return say("This run keeps no boards");
    editor::Model& m = model();
    const std::string text = boardText();
    std::string error;
    if (!shelf->put(game, {m.name, text}, error)) return say("Not saved: " + error);
    // Looks for the mark that boardText puts first. Position 0 limits rfind to the very start, so
    // the same words further down do not count. Play makes the same test, so the three must use
    // the same spelling.
    const bool solvable = text.rfind("# unsolved:", 0) != 0;
    say(solvable ? "Saved \"" + m.name + "\" in My boards" : "Saved \"" + m.name + "\", marked as not solvable yet");
}

void BoardEditor::Play() {
    const std::string text = boardText();
    if (text.rfind("# unsolved:", 0) == 0) return say("Only a solvable board can be played");
    BoardToPlay board;
    board.game = game;
    board.name = model().name;
    board.text = text;
    board.from = "editor";  // Back returns here, to this board and its history
    if (!play::playBoard(scene(), board)) say("This board cannot be played");
}

void BoardEditor::Back() {
    // Read by EditorDoor::start after the next load. One flag serves all games, so the first door
    // to start takes it.
    scene().session<EditorBoards>().backToList = true;
    scene().requestGame(game);
}

// --- EditorDoor ------------------------------------------------------------------------

const TypeInfo& EditorDoor::typeInfo() {
    static const TypeInfo info = TypeInfo::describe<EditorDoor>("EditorDoor")
                                     .field("game", &EditorDoor::game)
                                     .field("listTarget", &EditorDoor::listTarget)
                                     .field("listOperation", &EditorDoor::listOperation).operationOn("listTarget")
                                     .op("OpenEditor", &EditorDoor::OpenEditor);
    return info;
}

void EditorDoor::start() {
    bool& back = scene().session<EditorBoards>().backToList;
    if (!back) return;
    // Cleared through the reference before the list opens, and also when no list is set, so one
    // Back opens a list at most once.
    back = false;
    if (listTarget && !listOperation.empty()) listTarget->callOperation(listOperation);
}

void EditorDoor::OpenEditor() { scene().requestLoad(editor::editorScene(game)); }

}  // namespace tumble
