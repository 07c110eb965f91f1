// What a composed page may ask of the engine that draws it. Past these
// figures the engine takes more memory than the viewer may take, or too long
// to lay a page out, so such a page never reaches the frame. Measured in the
// program's processes, whose peak (each process's proportional share) may not
// pass 3 GiB, over some 200 MiB for the program itself:
// - Memory goes by what the engine builds per element, weighed in units of
//   128 bytes: 32 for a block element, its box and line box (a heading or
//   paragraph: 4.0-4.1 KiB); 34 for a table cell (4.15-4.3 KiB); 16 for an
//   inline element, strong, em or span (1.8-2.1 KiB); 6 for a table row
//   (0.7 KiB); and 1 for every 12 characters (11 bytes each). The weight is
//   set by the pipeline benchmark's generator at 25 MB, which weighs
//   20,993,100 and peaks at 2740 MiB; the most headings, cells, emphases or
//   key figures that it lets through peak at no more than about 2820 MiB.
// - Time goes by inline elements in one paragraph and by the longest text.
//   800,000 emphases take 5 s in paragraphs of 1,000 and 21 s in paragraphs
//   of 10,000; the 1,240,000 the weight lets through, in paragraphs of 2,000,
//   8 s. One title of 24,000,000 letters took 36 s; 31 paragraphs of one
//   1,000,000-letter word take 7 s, 32,000,000 characters in words 2 s.

export interface PageFigures {
  /** Length of the page text, in UTF-16 code units. */
  readonly characters: number;
  /** The longest text between two tags, in UTF-16 code units. */
  readonly longestText: number;
  /** What the engine builds for the page, in units of 128 bytes: see the figures above. */
  readonly weight: number;
  /** The most elements inside one paragraph (the markdown's strong and emphasis). */
  readonly elementsInParagraph: number;
  /** The most cells in one table row. */
  readonly cellsInRow: number;
}

export const PAGE_BUDGET: PageFigures = {
  characters: 32_000_000,
  longestText: 1_000_000,
  weight: 21_000_000,
  elementsInParagraph: 2_000,
  cellsInRow: 1_000,
};

const SLASH = 0x2f;
const GREATER = 0x3e;
const P = 0x70;
const T = 0x74;
const R = 0x72;
const D = 0x64;
const H = 0x68;
const E = 0x65;
const M = 0x6d;
const S = 0x73;

/** A letter a–z or digit, as the pipeline writes element names. */
function isNameCode(code: number): boolean {
  return (code >= 0x61 && code <= 0x7a) || (code >= 0x30 && code <= 0x39);
}

const BLOCK_WEIGHT = 32;
const CELL_WEIGHT = 34;
const INLINE_WEIGHT = 16;
const ROW_WEIGHT = 6;
const CHARACTERS_PER_WEIGHT = 12;

/** The pipeline's inline elements, which make no line box: em, span and strong. */
function isInline(part: string, name: number, length: number): boolean {
  const first = part.charCodeAt(name);
  if (length === 2) return first === E && part.charCodeAt(name + 1) === M;
  if (first !== S) return false;
  return length === 4 ? part.startsWith("span", name) : length === 6 && part.startsWith("strong", name);
}

/**
 * Counts a page given in parts, in one pass over each: every less-than sign
 * in the page begins a tag, and the next greater-than sign ends it, because
 * the pipeline escapes all document text. Parts cut anywhere but inside a
 * tag count as the page whole. Character codes rather than a pattern: a
 * pattern's matches cost a string each.
 */
export class PageCounter {
  #characters = 0;
  /** Where the text after the last tag begins, in the whole page. */
  #textStart = 0;
  #longestText = 0;
  #elementsWeight = 0;
  #inParagraph = -1;
  #elementsInParagraph = 0;
  #cells = 0;
  #cellsInRow = 0;

  add(part: string): void {
    const offset = this.#characters;
    this.#characters += part.length;
    for (let at = part.indexOf("<"); at >= 0; at = part.indexOf("<", at + 1)) {
      this.#longestText = Math.max(this.#longestText, offset + at - this.#textStart);
      let name = at + 1;
      const closing = part.charCodeAt(name) === SLASH;
      if (closing) name++;
      let end = name;
      while (isNameCode(part.charCodeAt(end))) end++;
      // Most tags end right after their name.
      const tagEnd = part.charCodeAt(end) === GREATER ? end : part.indexOf(">", end);
      this.#textStart = offset + (tagEnd < 0 ? part.length : tagEnd + 1);
      if (end === name) continue;
      const first = part.charCodeAt(name);
      const isP = end - name === 1 && first === P;
      if (closing) {
        if (isP) {
          this.#elementsInParagraph = Math.max(this.#elementsInParagraph, this.#inParagraph);
          this.#inParagraph = -1;
        }
        continue;
      }
      const length = end - name;
      let weight = isInline(part, name, length) ? INLINE_WEIGHT : BLOCK_WEIGHT;
      if (length === 2 && first === T) {
        const second = part.charCodeAt(name + 1);
        if (second === R) weight = ROW_WEIGHT;
        else if (second === D || second === H) weight = CELL_WEIGHT;
      }
      if (this.#inParagraph >= 0) this.#inParagraph++;
      else if (isP) this.#inParagraph = 0;
      else if (weight === ROW_WEIGHT) this.#cells = 0;
      else if (weight === CELL_WEIGHT) this.#cellsInRow = Math.max(this.#cellsInRow, ++this.#cells);
      this.#elementsWeight += weight;
    }
  }

  figures(): PageFigures {
    return {
      characters: this.#characters,
      longestText: Math.max(this.#longestText, this.#characters - this.#textStart),
      weight: this.#elementsWeight + Math.ceil(this.#characters / CHARACTERS_PER_WEIGHT),
      elementsInParagraph: this.#elementsInParagraph,
      cellsInRow: this.#cellsInRow,
    };
  }
}

export function measurePage(page: string): PageFigures {
  const counter = new PageCounter();
  counter.add(page);
  return counter.figures();
}

// The most particular excess is named first.
const FIGURE_NAMES: [keyof PageFigures, string][] = [
  ["elementsInParagraph", "bir paragraftaki vurgulu parça sayısı"],
  ["cellsInRow", "bir tablo satırındaki hücre sayısı"],
  ["longestText", "bir metin parçasındaki karakter sayısı"],
  ["weight", "sayfanın ağırlığı"],
  ["characters", "sayfanın karakter sayısı"],
];

/** 1234567 as "1.234.567", as Turkish writes it, whatever the engine's locale. */
export const grouped = (count: number): string => String(count).replace(/\B(?=(\d{3})+$)/g, ".");

/** Why the engine should not be handed `page`, or undefined when it stays within the budget. */
export function pageBudgetExcess(page: string, budget = PAGE_BUDGET): string | undefined {
  return figuresExcess(measurePage(page), budget);
}

/** Why the engine should not be handed a page of these figures, or undefined. */
export function figuresExcess(figures: PageFigures, budget = PAGE_BUDGET): string | undefined {
  const over = FIGURE_NAMES.find(([figure]) => figures[figure] > budget[figure]);
  if (over === undefined) return undefined;
  const [figure, name] = over;
  return `Belge gösterilemeyecek kadar büyük: ${name} ${grouped(figures[figure])}, en çok ${grouped(budget[figure])} olabilir.`;
}
