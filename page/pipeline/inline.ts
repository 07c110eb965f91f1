// The two inline forms of the markdown subset: **strong** and *emphasis*.
// Each pass is linear in the line: the search for a closing marker never
// revisits text that an earlier search already passed.

const LINE_BREAKS = /[\r\u2028\u2029]/g;
const HAS_LINE_BREAK = /[\r\u2028\u2029]/;

/** True when a text holds a carriage return or a Unicode line or paragraph separator. */
export function hasLineBreak(text: string): boolean {
  return HAS_LINE_BREAK.test(text);
}

/** `mayHaveBreaks` false promises that the line holds no line break, which spares a scan. */
export function renderInline(escapedLine: string, mayHaveBreaks = true): string {
  if (!escapedLine.includes("*")) return escapedLine;
  const hasBreaks = mayHaveBreaks && HAS_LINE_BREAK.test(escapedLine);
  const strong = wrapPairs(escapedLine, "**", "<strong>", "</strong>", hasBreaks);
  return wrapPairs(strong, "*", "<em>", "</em>", hasBreaks);
}

/**
 * From the left, pairs each marker with the nearest following one that
 * begins at least one character behind it, unless a carriage return or a
 * Unicode line or paragraph separator stands between them.
 */
function wrapPairs(text: string, marker: string, openTag: string, closeTag: string, hasBreaks: boolean): string {
  const size = marker.length;
  const breaks = hasBreaks ? new BreakFinder(text) : NO_BREAKS;
  let out = "";
  let copied = 0;
  let open = text.indexOf(marker);
  while (open !== -1) {
    const close = text.indexOf(marker, open + size + 1);
    // Without a closing marker behind this one, none behind a later one either.
    if (close === -1) break;
    const lineBreak = breaks.firstFrom(open + size);
    if (lineBreak < close) {
      // Every opening marker before the break would need the same closing one.
      open = text.indexOf(marker, lineBreak + 1);
      continue;
    }
    out += text.slice(copied, open) + openTag + text.slice(open + size, close) + closeTag;
    copied = close + size;
    open = text.indexOf(marker, copied);
  }
  return copied === 0 ? text : out + text.slice(copied);
}

interface Breaks {
  firstFrom(position: number): number;
}

const NO_BREAKS: Breaks = { firstFrom: () => Infinity };

/** Finds line breaks for positions that only move forward, scanning each character once. */
class BreakFinder implements Breaks {
  private found = -1;

  constructor(private readonly text: string) {}

  firstFrom(position: number): number {
    if (this.found >= position) return this.found;
    LINE_BREAKS.lastIndex = position;
    const match = LINE_BREAKS.exec(this.text);
    this.found = match === null ? Infinity : match.index;
    return this.found;
  }
}
