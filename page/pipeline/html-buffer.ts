// Collects the pieces of a page, which may run to tens of megabytes of small
// pieces. Holding every piece to the end makes each young-generation
// collection copy them again, so every chunk of pieces is made one flat text
// and its pieces die young. The chunks are chained, not joined: the engine
// copies the page into one flat text when it first reads it, and copying it
// here as well would double that cost.

const PIECES_PER_CHUNK = 2048;

export class HtmlBuffer {
  private done = "";
  private chunk = "";
  private pieces = 0;

  /** UTF-16 code units added so far. */
  get length(): number {
    return this.done.length + this.chunk.length;
  }

  add(piece: string): void {
    this.chunk += piece;
    if (++this.pieces === PIECES_PER_CHUNK) {
      // Reading a character makes the engine store the chunk flat.
      this.chunk.charCodeAt(0);
      this.done += this.chunk;
      this.chunk = "";
      this.pieces = 0;
    }
  }

  /** Everything added so far, as one text. */
  text(): string {
    return this.done + this.chunk;
  }
}
