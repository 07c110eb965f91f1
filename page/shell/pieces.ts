// Where the composed page is cut on its way into the document frame's parser.

export interface PieceSizes {
  /** The first piece: the head, the header and the first blocks, painted at once. */
  readonly first: number;
  /** Each further piece is this many times the one before it... */
  readonly growth: number;
  /** ...up to this size, so no step of the engine keeps the window from answering for long. */
  readonly largest: number;
}

// In UTF-16 code units, as the page text is measured.
export const PIECE_SIZES: PieceSizes = { first: 32 * 1024, growth: 2, largest: 1024 * 1024 };

/** The blocks composed before the first piece goes in, at the least: enough for the first piece. */
export const TOP_BLOCKS = PIECE_SIZES.first;

/**
 * The end of every piece, the last being the page's length. A piece ends only
 * before a less-than sign: the pipeline escapes all document text, so every
 * one begins a tag, and no piece ends inside a tag, a character reference or
 * a character's two code units.
 */
export function pieceEnds(page: string, sizes: PieceSizes = PIECE_SIZES): number[] {
  return pieceEndsAfter(page, 0, sizes);
}

/**
 * The ends of the pieces that follow `before` earlier ones, whose sizes they
 * go on from: a page's rest continues its top's pieces.
 */
export function pieceEndsAfter(page: string, before: number, sizes: PieceSizes = PIECE_SIZES): number[] {
  const ends: number[] = [];
  let size = Math.min(sizes.first * sizes.growth ** before, sizes.largest);
  for (let start = 0; start < page.length; size = Math.min(size * sizes.growth, sizes.largest)) {
    const tag = page.indexOf("<", start + Math.max(1, size));
    start = tag < 0 ? page.length : tag;
    ends.push(start);
  }
  return ends;
}

/**
 * The pieces `pieceEndsAfter` cuts the parts joined into, made one at a time
 * from `parts`. Every part is let go (its place emptied) once it is taken
 * into a piece, so no more than about one piece of the page is held twice.
 */
export function* piecesOf(parts: string[], before: number, sizes: PieceSizes = PIECE_SIZES): Generator<string> {
  let size = Math.min(sizes.first * sizes.growth ** before, sizes.largest);
  let held = "";
  let next = 0;
  for (; held.length > 0 || next < parts.length; size = Math.min(size * sizes.growth, sizes.largest)) {
    const from = Math.max(1, size);
    let tag = held.indexOf("<", from);
    while (tag < 0 && next < parts.length) {
      const searched = held.length;
      held += parts[next] ?? "";
      parts[next++] = "";
      tag = held.indexOf("<", Math.max(from, searched));
    }
    const end = tag < 0 ? held.length : tag;
    yield held.slice(0, end);
    held = held.slice(end);
  }
}
