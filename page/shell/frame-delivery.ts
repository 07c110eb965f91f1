import { piecesOf, PIECE_SIZES, type PieceSizes } from "./pieces.ts";

// The composed page reaches the document frame in pieces through the frame
// document's own parser (open, write, close), so the engine paints the top of
// a large document at once and appends the rest at the end of the tree, where
// laying it out costs least. A page parsed in pieces is the same document as
// the page parsed whole: the parser keeps its state between writes. The shell
// may write into the frame only because the frame is same-origin; no script
// runs inside it. A large page's rest is composed only once its top is drawn,
// so the top does not wait for it.

export interface FrameDelivery {
  /** True once the whole page is in the frame; false when it was ended first. */
  readonly complete: Promise<boolean>;
  readonly done: boolean;
  /** Ends the arrival of further pieces: a newer document takes the frame's place. */
  end(): void;
}

/** Settles once the engine has drawn what was written so far. */
export type AfterPaint = (view: Window) => Promise<void>;

// A hidden window draws no frames: the next piece goes in all the same.
const UNDRAWN_WINDOW_MS = 250;

export const afterNextPaint: AfterPaint = (view) =>
  new Promise((resolve) => {
    const fallback = view.setTimeout(resolve, UNDRAWN_WINDOW_MS);
    view.requestAnimationFrame(() => {
      view.clearTimeout(fallback);
      // The animation frame's callbacks run before its drawing; a task comes after it.
      view.setTimeout(resolve, 0);
    });
  });

/**
 * The rest of a page whose top went in first, made once the top is drawn, in
 * parts that each begin with a tag (the delivery empties the list as it
 * writes); undefined when there is none to write after all. `ended` turns true once
 * the delivery is ended, so the making may stop early.
 */
export type ComposeRest = (ended: () => boolean) => Promise<string[] | undefined>;

/**
 * Marks the frame busy until the whole page is in: `page`, or its top
 * followed by `rest`. `frame` must already be in the shell's tree.
 */
export function deliverPage(
  frame: HTMLIFrameElement,
  page: string,
  afterPaint: AfterPaint = afterNextPaint,
  sizes: PieceSizes = PIECE_SIZES,
  rest?: ComposeRest,
): FrameDelivery {
  let ended = false;
  let done = false;
  // The delivery holds the page and the making of its rest only until they
  // are used, so the engine has that memory back while it lays the page out.
  const take = letGoAfterUse(page, rest);
  frame.setAttribute("aria-busy", "true");

  async function deliver(): Promise<boolean> {
    const inner = frame.contentDocument;
    const view = frame.ownerDocument.defaultView;
    if (inner == null || view == null) return false;
    const stopped = () => ended || !frame.isConnected;
    inner.open();
    let written = 0;
    // Each piece once the engine has drawn the one before; the rest's first
    // once it is made, which begins after a drawing.
    const write = async (parts: string[]): Promise<boolean> => {
      let first = true;
      for (const piece of piecesOf(parts, written, sizes)) {
        if (!first) await afterPaint(view);
        if (stopped()) return false;
        inner.write(piece);
        first = false;
        written++;
      }
      return true;
    };
    if (!(await write([take.top()]))) return false;
    if (take.hasRest) {
      await afterPaint(view);
      const more = stopped() ? undefined : await take.rest(stopped);
      if (more === undefined || stopped() || !(await write(more))) return false;
    }
    inner.close();
    frame.removeAttribute("aria-busy");
    done = true;
    return true;
  }

  const complete = deliver();
  return {
    complete,
    get done() {
      return done;
    },
    end() {
      ended = true;
    },
  };
}

function letGoAfterUse(page: string, rest: ComposeRest | undefined) {
  let top: string | undefined = page;
  let compose = rest;
  return {
    hasRest: rest !== undefined,
    top: (): string => {
      const text = top ?? "";
      top = undefined;
      return text;
    },
    rest: (ended: () => boolean): Promise<string[] | undefined> => {
      const made = compose;
      compose = undefined;
      return made === undefined ? Promise.resolve(undefined) : made(ended);
    },
  };
}
