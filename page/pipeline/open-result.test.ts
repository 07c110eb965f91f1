import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { buildDocumentPage } from "./compose.ts";
import * as pipeline from "./index.ts";
import type { Manifest } from "./manifest.ts";
import { buildOpenResult } from "./open-result.ts";
import { assertFailsWith, documentWith, eachCase, manifestWith } from "./test-support.ts";

const NO_MANIFEST = "Geçerli VMD manifest bulunamadı.";
const NOT_OBJECT = "Manifest nesne olmalı.";

const openJson = (json: string) => buildOpenResult(documentWith(json), "rapor.vmd");

describe("buildOpenResult", () => {
  test("a valid document opens ready with the same manifest, its page and the label unchanged", () => {
    const label = "C:\\belgeler\\<rapor>.vmd";
    const result = buildOpenResult(documentWith(JSON.stringify(manifestWith([{ type: "quote", text: "x" }]))), label);
    assert.equal(result.status, "ready");
    assert.ok(result.status === "ready");
    assert.deepEqual(Object.keys(result).sort(), ["html", "label", "manifest", "status"]);
    assert.equal(result.label, label);
    assert.equal(result.manifest.title, "Rapor");
    assert.equal(result.html, buildDocumentPage(result.manifest as Manifest));
  });

  eachCase<[string, string, string]>(
    [
      ["no manifest at all", "<html><body>{}</body></html>", NO_MANIFEST],
      ["unreadable JSON", documentWith("{"), NO_MANIFEST],
      ["null", documentWith("null"), NO_MANIFEST],
      ["false", documentWith("false"), NO_MANIFEST],
      ["zero", documentWith("0"), NO_MANIFEST],
      ["minus zero", documentWith("-0.0"), NO_MANIFEST],
      ["the empty text", documentWith('""'), NO_MANIFEST],
      ["a list", documentWith("[]"), NOT_OBJECT],
      ["true", documentWith("true"), NOT_OBJECT],
      ["a text", documentWith('"0"'), NOT_OBJECT],
      [
        "an empty object",
        documentWith("{}"),
        "Beklenen vomad/vmd/1.0. · lang en az 2 karakter olmalı. · mode şunlardan biri olmalı: sealed, linked. · title zorunlu. · blocks dizi olmalı.",
      ],
      [
        "two bad blocks show the message twice",
        documentWith(JSON.stringify(manifestWith([null, 1]))),
        "Her blok type alanı içermeli. · Her blok type alanı içermeli.",
      ],
    ],
    ([name]) => `${name} gives an error result`,
    ([, text, message]) => assert.deepEqual(buildOpenResult(text, "x.vmd"), { status: "error", message }),
  );

  eachCase<[string, string, string]>(
    [
      ["a null kpi item", '{"type":"kpis","items":[null]}', "kpis bloğunda items öğesi null olamaz."],
      ["a number as column", '{"type":"table","columns":[5]}', "table bloğunda sütun başlığı metin olmalı."],
      ["a text as row", '{"type":"table","rows":["a"]}', "table bloğunda satır dizi olmalı."],
      ["a null nested block", '{"type":"section","blocks":[null]}', "section bloğunda iç blok null olamaz."],
      ["an own toString", '{"type":"quote","text":{"toString":"x"}}', "toString üyesi olan nesne metne çevrilemez."],
      [
        "100,000 nested sections",
        '{"type":"section","blocks":['.repeat(100_000) + "]}".repeat(100_000),
        "Bölümler çok derin iç içe.",
      ],
    ],
    ([name]) => `${name} raises an Error`,
    ([, block, message]) => {
      const head = JSON.stringify(manifestWith([])).slice(0, -3);
      assertFailsWith(() => openJson(`${head}[${block}]}`), message);
    },
  );

  test("a filled subtitle that is no text raises an Error", () => {
    assertFailsWith(() => openJson(JSON.stringify(manifestWith([], { subtitle: true }))), "subtitle metin olmalı.");
  });

  test("100,000 nested lists inside md render", () => {
    const head = JSON.stringify(manifestWith([])).slice(0, -3);
    const md = "[".repeat(100_000) + '"*derin*"' + "]".repeat(100_000);
    const result = openJson(`${head}[{"type":"markdown","md":${md}}]}`);
    assert.ok(result.status === "ready" && result.html.includes("\n<p><em>derin</em></p>\n"));
  });
});

describe("index", () => {
  test("exports the pipeline's names", () => {
    for (const name of [
      "extractManifest",
      "validateManifest",
      "isPlainObject",
      "escapeHtml",
      "toText",
      "renderMarkdown",
      "renderBlock",
      "renderBlocks",
      "buildDocumentPage",
      "buildOpenResult",
    ]) {
      assert.equal(typeof (pipeline as Record<string, unknown>)[name], "function", name);
    }
    assert.equal(pipeline.SCHEMA_ID, "vomad/vmd/1.0");
    assert.deepEqual(pipeline.MODES, ["sealed", "linked"]);
    assert.equal(typeof pipeline.DOCUMENT_CSS, "string");
  });
});
