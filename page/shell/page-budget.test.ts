import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { buildOpenResult } from "../pipeline/index.ts";
import { grouped, measurePage, PAGE_BUDGET, PageCounter, pageBudgetExcess, type PageFigures } from "./page-budget.ts";

function page(manifest: Record<string, unknown>): string {
  const json = JSON.stringify({
    schema: "vomad/vmd/1.0",
    lang: "tr",
    mode: "sealed",
    title: "Belge",
    blocks: [],
    ...manifest,
  });
  const result = buildOpenResult(`<script id="vmd-content" type="application/json">${json}</script>`, "belge.vmd");
  if (result.status !== "ready") throw new Error(result.message);
  return result.html;
}

const markdown = (md: string) => ({ blocks: [{ type: "markdown", md }] });
const table = (columns: number, rows: number) => ({
  blocks: [
    {
      type: "table",
      columns: Array.from({ length: columns }, (_, i) => `s${i}`),
      rows: Array.from({ length: rows }, () => Array(columns).fill(1)),
    },
  ],
});

const EMPTY = measurePage(page({}));
// Weights: a block element, a cell, an inline element, a table row; and 1 each 12 characters.
const [B, C, I, R] = [32, 34, 16, 6];
const elementsWeight = (figures: PageFigures) => figures.weight - Math.ceil(figures.characters / 12);
const EMPTY_ELEMENTS = elementsWeight(EMPTY);

describe("measurePage", () => {
  // The empty page's own elements: html, head, three meta, title, style, body, div, header, eyebrow, h1;
  // its longest text is the style.
  it("weighs the fixed page's elements and nothing in its head as a paragraph or cell", () => {
    const { characters, longestText } = EMPTY;
    assert.equal(characters, page({}).length);
    assert.ok(longestText > 1000 && longestText < characters, `longest text ${longestText}`);
    assert.deepEqual(EMPTY, {
      characters,
      longestText,
      weight: 12 * B + Math.ceil(characters / 12),
      elementsInParagraph: 0,
      cellsInRow: 0,
    });
  });

  const cases: { name: string; manifest: Record<string, unknown>; elements?: number; figures: Partial<PageFigures> }[] =
    [
      {
        name: "emphasis and strong in one paragraph",
        manifest: markdown("*a* **b** *c* x\n*d*"),
        // Two paragraphs, four inline elements.
        elements: 2 * B + 4 * I,
        figures: { elementsInParagraph: 3 },
      },
      {
        name: "misnested inline forms",
        manifest: markdown("***x***"),
        elements: B + 2 * I,
        figures: { elementsInParagraph: 2 },
      },
      {
        name: "headings are no paragraphs",
        manifest: markdown("## h\n### *g*\n## h"),
        elements: 3 * B,
        figures: { elementsInParagraph: 0 },
      },
      {
        name: "a table's widest row, the head row included",
        manifest: table(3, 2),
        // table, thead, tbody and 9 cells; 3 rows.
        elements: 3 * B + 9 * C + 3 * R,
        figures: { cellsInRow: 3 },
      },
      {
        name: "rows wider than the head",
        manifest: { blocks: [{ type: "table", columns: ["a"], rows: [[1, 2, 3, 4], [1]] }] },
        figures: { cellsInRow: 4 },
      },
      {
        name: "markup characters in the text count as text",
        manifest: { title: "<p><em>", subtitle: "</p><td>", ...markdown("a < b <em> </p> *c*") },
        elements: 2 * B + I, // The subtitle's paragraph and one with an emphasis.
        figures: { elementsInParagraph: 1, cellsInRow: 0 },
      },
      {
        name: "kpis, quotes, callouts and sections",
        manifest: {
          blocks: [
            { type: "kpis", items: [{ value: 1, label: "a", delta: "+1" }] },
            { type: "quote", text: "q", cite: "c" },
            { type: "callout", text: "t" },
            { type: "section", title: "s", blocks: [{ type: "x" }] },
          ],
        },
        // Two divs, inline strong and two spans; blockquote and cite; div; section, h2 and p.
        elements: 2 * B + 3 * I + 2 * B + B + 3 * B,
        figures: { elementsInParagraph: 0 },
      },
    ];
  for (const { name, manifest, elements, figures } of cases) {
    it(name, () => {
      const measured = measurePage(page(manifest));
      assert.deepEqual(measured, { ...measured, ...figures });
      if (elements !== undefined) assert.equal(elementsWeight(measured) - EMPTY_ELEMENTS, elements);
    });
  }
});

describe("measurePage on pages as they are written", () => {
  // Element names are letters and digits after "<" or "</"; anything else after "<" is no element.
  type Raw = { elements: number; elementsInParagraph?: number; cellsInRow?: number; longestText?: number };
  const cases: [string, string, Raw][] = [
    [
      "names that only begin like p, tr or td",
      "<pre><tbody><tr2><td1><p1><th>",
      { elements: 5 * B + C, cellsInRow: 1 },
    ],
    [
      "inline elements by their whole name",
      "<em><span><strong></strong><ems><spa><strongs><e>",
      { elements: 3 * I + 4 * B },
    ],
    [
      "a paragraph's elements up to its end",
      "<p><em>a</em><b><i></i></b></p><em>",
      { elements: B + I + 2 * B + I, elementsInParagraph: 3, longestText: 1 },
    ],
    ["an unclosed paragraph counts nothing as in it", "<p><em><em>", { elements: B + 2 * I }],
    ["cells counted per row", "<tr><td><th><td></tr><tr><td>", { elements: 2 * R + 4 * C, cellsInRow: 3 }],
    [
      "cells inside a paragraph are the paragraph's",
      "<p><td><td></p>",
      { elements: B + 2 * C, elementsInParagraph: 2 },
    ],
    ["no name: doctype, comment, a lone sign and the page's end", "<!doctype html><!-- x --></ <", { elements: 0 }],
    ["upper case and attributes", '<P class="a"><TD><td x="<p>">', { elements: C + B, cellsInRow: 1, longestText: 2 }],
    ["the longest text, before, between and after tags", "abc<p>abcde</p>ab", { elements: B, longestText: 5 }],
    ["text after the last tag", "<p>ab</p>abcdef", { elements: B, longestText: 6 }],
    ["a page of text alone", "abcd", { elements: 0, longestText: 4 }],
  ];
  for (const [name, page, { elements, elementsInParagraph = 0, cellsInRow = 0, longestText = 0 }] of cases) {
    it(name, () => {
      const measured = measurePage(page);
      assert.deepEqual(measured, {
        characters: page.length,
        longestText,
        weight: elements + Math.ceil(page.length / 12),
        elementsInParagraph,
        cellsInRow,
      });
    });
  }

  it("counts a page given in parts cut before any tag as the page whole", () => {
    const whole = page({ subtitle: "<td>", ...table(4, 3), ...markdown("*a* **b**\n\n## h") });
    const counter = new PageCounter();
    for (const part of whole.split(/(?=<)/)) counter.add(part);
    assert.deepEqual(counter.figures(), measurePage(whole));
    // A text cut anywhere is counted whole.
    const text = "<p>" + "a".repeat(50) + "</p>";
    const cut = new PageCounter();
    for (const part of [text.slice(0, 10), text.slice(10, 11), text.slice(11, 40), text.slice(40)]) cut.add(part);
    assert.deepEqual(cut.figures(), measurePage(text));
    assert.equal(cut.figures().longestText, 50);
  });
});

describe("pageBudgetExcess at the limits", () => {
  const { characters, longestText, weight, elementsInParagraph, cellsInRow } = PAGE_BUDGET;
  const emphasis = (count: number) => markdown("*a* ".repeat(count));
  const headings = (count: number) => markdown("## h\n".repeat(count));
  // A heading weighs B and its 11 characters; the most within the limit, found near the estimate.
  const headingsWeight = (count: number) => measurePage(page(headings(count))).weight;
  let mostHeadings = Math.floor((weight - EMPTY.weight) / (B + 11 / 12));
  while (headingsWeight(mostHeadings) > weight) mostHeadings--;
  while (headingsWeight(mostHeadings + 1) <= weight) mostHeadings++;
  const overWeight = headingsWeight(mostHeadings + 1);
  // Paragraphs of text up to near the limit, then the title (twice in the page) and the language (once).
  const length = (pageLength: number) => {
    const paragraphs = markdown(Array(31).fill("a".repeat(999_000)).join("\n\n"));
    const added = pageLength - measurePage(page(paragraphs)).characters;
    return { ...paragraphs, title: "Belge" + "a".repeat(Math.floor(added / 2)), lang: "tr" + "-".repeat(added % 2) };
  };
  const cases: { name: string; manifest: Record<string, unknown>; message?: string }[] = [
    { name: "emphasis in one paragraph at the limit", manifest: emphasis(elementsInParagraph) },
    {
      name: "one emphasis more",
      manifest: emphasis(elementsInParagraph + 1),
      message:
        "Belge gösterilemeyecek kadar büyük: bir paragraftaki vurgulu parça sayısı 2.001, en çok 2.000 olabilir.",
    },
    { name: "cells in a row at the limit", manifest: table(cellsInRow, 2) },
    {
      name: "one column more",
      manifest: table(cellsInRow + 1, 2),
      message: "Belge gösterilemeyecek kadar büyük: bir tablo satırındaki hücre sayısı 1.001, en çok 1.000 olabilir.",
    },
    { name: "a text at the limit", manifest: { title: "a".repeat(longestText) } },
    {
      name: "one letter more",
      manifest: { title: "a".repeat(longestText + 1) },
      message:
        "Belge gösterilemeyecek kadar büyük: bir metin parçasındaki karakter sayısı 1.000.001, en çok 1.000.000 olabilir.",
    },
    { name: "weight at the limit", manifest: headings(mostHeadings) },
    {
      name: "one heading more",
      manifest: headings(mostHeadings + 1),
      message: `Belge gösterilemeyecek kadar büyük: sayfanın ağırlığı ${grouped(overWeight)}, en çok 21.000.000 olabilir.`,
    },
    { name: "characters at the limit", manifest: length(characters) },
    {
      name: "one character more",
      manifest: length(characters + 1),
      message: "Belge gösterilemeyecek kadar büyük: sayfanın karakter sayısı 32.000.001, en çok 32.000.000 olabilir.",
    },
  ];
  for (const { name, manifest, message } of cases) {
    it(`${name}: ${message === undefined ? "shown" : "refused"}`, () => {
      assert.equal(pageBudgetExcess(page(manifest)), message);
    });
  }

  it("finds the most headings within the weight: one more is just over it", () => {
    assert.ok(overWeight > weight && overWeight <= weight + B + 1, `weight ${overWeight}`);
  });

  it("names the most particular excess first", () => {
    const budget = { characters: 10, longestText: 10, weight: 10, elementsInParagraph: 1, cellsInRow: 1 };
    const roomy = { ...budget, longestText: 10_000, weight: 10_000 };
    assert.match(pageBudgetExcess(page(emphasis(2)), budget) ?? "", /paragraftaki/);
    assert.match(pageBudgetExcess(page(table(2, 1)), budget) ?? "", /tablo satırındaki/);
    assert.match(pageBudgetExcess(page({}), budget) ?? "", /metin parçasındaki/);
    assert.match(pageBudgetExcess(page(headings(3000)), { ...roomy, longestText: 10 ** 6 }) ?? "", /ağırlığı/);
    assert.match(pageBudgetExcess(page({}), roomy) ?? "", /sayfanın karakter sayısı/);
  });
});
