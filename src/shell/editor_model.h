#pragma once
// The board maker's model: a grid of the game's legend symbols with undo
// and redo, edges that grow and shrink, and the board file's text. No scene
// here: the editor's component (shell/editor.h) draws it and feeds it taps.
//
// Cells hold the symbols of the board files (levels/block/README.md,
// levels/paint/README.md): '.' is empty. A marker the board has once (the
// start and the hole, the exit, a paint cube's start) moves when placed
// again, leaving plain floor behind.

#include <cstddef>
#include <string>
#include <vector>

namespace tumble::editor {

struct Kind {
    char symbol;
    const char* name;  // the palette's label
};

enum class Edge { Top, Bottom, Left, Right };  // top: the far side (+z)

class Model {
public:
    // `game` is "block" or "paint"; a fresh board is a small field of floor.
    explicit Model(std::string game = "block");

    const std::string& game() const { return game_; }
    const std::vector<Kind>& palette() const;
    static const std::vector<Kind>& palette(const std::string& game);
    int minSide() const { return 1; }
    int maxSide() const;

    int width() const { return width_; }
    int height() const { return height_; }
    // x from the left column, z from the bottom row; '.' outside.
    char at(int x, int z) const;

    // A tap or a click: puts `symbol` on the cell, or clears the cell when it
    // holds that symbol already. False when nothing changed.
    bool tap(int x, int z, char symbol);
    // A drag: the stroke began with begin(), each cell it crosses takes the
    // stroke's symbol (or is cleared, for a stroke that began by clearing),
    // and end() closes it as one step of the history.
    void beginStroke(int x, int z, char symbol);
    void strokeTo(int x, int z);
    void endStroke();
    bool stroking() const { return stroking_; }

    // One row or column more or less at an edge, within the readers' limits.
    bool canGrow(Edge e) const;
    bool canShrink(Edge e) const;
    bool grow(Edge e);
    bool shrink(Edge e);

    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    bool undo();
    bool redo();
    // Edits since the model was made or opened (undo counts down).
    int edition() const { return edition_; }

    std::string name;
    std::string caption;  // a rolling-block board's sentence, kept from an opened board

    // The board file's text as `tumble check` reads it. `hints`, a rolling-block
    // board's hints grid (the solver's), is written after the board when given.
    std::string text(const std::string& hints = {}) const;
    // Opens a board file's text (a saved board, a pasted code's): false with
    // the reader's message, and the model unchanged, when it is no board of this game.
    bool open(const std::string& text, std::string& error);

private:
    struct Grid {
        int width = 0, height = 0;
        std::string cells;  // z * width + x
        friend bool operator==(const Grid&, const Grid&) = default;
    };
    Grid grid() const { return {width_, height_, cells_}; }
    void set(const Grid& g);
    void record(const Grid& before);
    // Puts the symbol without history; moves a unique marker.
    void put(int x, int z, char symbol);
    bool inside(int x, int z) const { return x >= 0 && z >= 0 && x < width_ && z < height_; }

    std::string game_;
    int width_ = 0, height_ = 0;
    std::string cells_;
    std::vector<Grid> undo_, redo_;
    bool stroking_ = false;
    char strokeSymbol_ = '.';
    Grid strokeBefore_;
    int edition_ = 0;
};

// A symbol placed once per board: placing it again moves it.
bool uniqueSymbol(const std::string& game, char symbol);

}  // namespace tumble::editor
