import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { JSDOM } from "jsdom";
import { buildOpenResult, buildOpenResultTop, type OpenResult, type PageRest } from "../pipeline/index.ts";
import { PRINT_WAITING_TEXT } from "./draw.ts";
import { deliverPage, type AfterPaint } from "./frame-delivery.ts";
import { openResultForText } from "./open-flow.ts";
import { grouped, measurePage, PAGE_BUDGET, type PageFigures } from "./page-budget.ts";
import { composeRest } from "./page-rest.ts";
import { fakeHost, flush } from "./test-support.ts";
import { ViewerShell } from "./viewer-shell.ts";

function documentText(blocks: unknown[]): string {
  const json = JSON.stringify({ schema: "vomad/vmd/1.0", lang: "tr", mode: "sealed", title: "Parçalar", blocks });
  return `<script id="vmd-content" type="application/json">${json.replaceAll("</", "<\\/")}</script>`;
}

const rows = (count: number) => Array.from({ length: count }, (_, row) => [`Bölge ${row}`, "₺4,2 & <net>"]);
const section = (depth: number): object => ({
  type: "section",
  title: `Bölüm ${depth}`,
  blocks: [
    { type: "quote", text: "a > b & c < d ".repeat(50), cite: "Denetim" },
    ...(depth < 3 ? [section(depth + 1), { type: "table", columns: ["a", "b"], rows: rows(20) }] : []),
  ],
});
// Blocks whose pieces end inside nested sections, inside a long table and inside one huge block.
const DOCUMENTS: [string, string][] = [
  ["nested sections", documentText([{ type: "markdown", md: "Giriş." }, section(1), section(1)])],
  [
    "a long table",
    documentText([
      { type: "callout", text: "x" },
      { type: "table", columns: ["a", "b"], rows: rows(400) },
    ]),
  ],
  ["one huge block", documentText([{ type: "markdown", md: "tek büyük paragraf **kalın** ".repeat(800) }])],
];

const now: AfterPaint = () => Promise.resolve();
const noWait = () => Promise.resolve();

// The frame document's parser as the shell sees it, call by call.
function recordingFrame() {
  const { document } = new JSDOM("<!doctype html><body></body>").window;
  const frame = document.createElement("iframe");
  document.body.append(frame);
  const written: string[] = [];
  const inner = { open: () => {}, write: (text: string) => void written.push(text), close: () => {} };
  Object.defineProperty(frame, "contentDocument", { value: inner });
  return { frame, written };
}

describe("a page whose top goes in before the rest is composed", () => {
  for (const [name, text] of DOCUMENTS) {
    it(`${name}: pieces cut before every tag make the whole page, for any top`, async () => {
      const page = buildOpenResult(text, "").html ?? "";
      const tags = page.split("<").length - 1;
      for (const top of [1, 100, Infinity]) {
        const result = buildOpenResultTop(text, "", top);
        assert.ok(result.status === "ready");
        const { rest, html } = result;
        const { frame, written } = recordingFrame();
        const composed =
          rest && ((ended: () => boolean) => composeRest(html, rest, ended, { nextTask: noWait, partSize: 50 }));
        const delivery = deliverPage(frame, html, now, { first: 1, growth: 1, largest: 1 }, composed);
        assert.equal(await delivery.complete, true);
        assert.equal(written.join(""), page, `top ${top}`);
        assert.equal(written.length, tags, `top ${top}: a piece per tag`);
        assert.ok(written.every((piece) => piece.startsWith("<")));
      }
    });
  }

  it("stops composing the rest once the delivery is ended", async () => {
    let asked = 0;
    const rest: PageRest = { next: () => (++asked > 5 ? undefined : "<p>x</p>") };
    assert.equal(await composeRest("<p>top</p>", rest, () => asked >= 2, { nextTask: noWait }), undefined);
    assert.equal(asked, 2);
  });
});

describe("the page budget for a page that arrives in parts", () => {
  const [, text] = DOCUMENTS[0] as [string, string];
  const whole = measurePage(buildOpenResult(text, "").html ?? "");
  const refusal = (budget: PageFigures) =>
    `Belge gösterilemeyecek kadar büyük: sayfanın ağırlığı ${grouped(whole.weight)}, en çok ${grouped(budget.weight)} olabilir.`;

  it("refuses a top over the budget with the whole page's figures", () => {
    const budget = { ...PAGE_BUDGET, weight: 400 };
    const top = (documentText: string, label: string) => buildOpenResultTop(documentText, label, 1);
    assert.deepEqual(openResultForText(text, "", top, budget), { status: "error", message: refusal(budget) });
  });

  function mountShell(build: (text: string) => OpenResult, budget: PageFigures = PAGE_BUDGET) {
    const { document } = new JSDOM('<!doctype html><body><div id="root"></div></body>').window;
    const root = document.getElementById("root") as HTMLElement;
    const drawings: (() => void)[] = [];
    const afterPaint: AfterPaint = () => new Promise((resolve) => drawings.push(resolve));
    const host = fakeHost({ read_text_file: [{ value: text }] });
    const rest = { budget, nextTask: noWait };
    const shell = new ViewerShell(root, {
      invokeCommand: host.invokeCommand,
      buildOpenResult: build,
      afterPaint,
      rest,
    });
    const frame = () => root.querySelector("iframe");
    const error = () => root.querySelector("p.error")?.textContent;
    const printButton = () => root.querySelectorAll("button")[1] as HTMLButtonElement;
    return { shell, frame, error, printButton, drawNext: () => drawings.shift()?.() };
  }

  it("counts the rest with the top before any of it goes to the frame, and refuses it with the whole page's figures", async () => {
    const budget = { ...PAGE_BUDGET, weight: whole.weight - 1 };
    const { shell, frame, error, drawNext } = mountShell(
      (documentText) => buildOpenResultTop(documentText, "", 1),
      budget,
    );
    await shell.openDocument("a.vmd");
    const inner = frame()?.contentDocument as Document;
    assert.match(inner.querySelector("h1")?.textContent ?? "", /Parçalar/);
    const later: string[] = [];
    inner.write = (text: string) => void later.push(text);
    const complete = shell.documentComplete;
    drawNext();
    assert.equal(await complete, false);
    assert.deepEqual(later, [], "nothing of the rest reached the frame");
    assert.equal(frame(), null);
    assert.equal(error(), refusal(budget));
  });

  it("shows the top, then the error of a block past it in its place; a waiting print is dropped", async () => {
    const broken = documentText([
      { type: "quote", text: "x" },
      { type: "kpis", items: [null] },
    ]);
    const { shell, frame, error, printButton, drawNext } = mountShell(() => buildOpenResultTop(broken, "", 1));
    await shell.openDocument("a.vmd");
    assert.ok(frame()?.contentDocument?.querySelector("blockquote"));
    const print = printButton();
    print.click();
    assert.equal(print.textContent, PRINT_WAITING_TEXT);
    drawNext();
    await shell.documentComplete;
    await flush();
    assert.equal(frame(), null);
    assert.equal(error(), "kpis bloğunda items öğesi null olamaz.");
    assert.equal(print.isConnected, false, "no print is left to wait");
  });
});
