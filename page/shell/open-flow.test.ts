import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { buildOpenResult, type OpenResult } from "../pipeline/index.ts";
import { BRIDGE_MISSING } from "./bridge.ts";
import { DIALOG_OPTIONS } from "./host-requests.ts";
import { createOpenFlow, OPEN_FAILED, type BuildOpenResult } from "./open-flow.ts";
import { deferred, fakeBuild, fakeHost, flush, type Reply } from "./test-support.ts";

const IDLE: OpenResult = { status: "idle" };
const SHOWN_ERROR: OpenResult = { status: "error", message: "önceki hata" };
const SHOWN_DOCUMENT: OpenResult = fakeBuild("önceki", "onceki.vmd");

function vmd(manifest: unknown): string {
  return `<html><body><script type="application/json" id="vmd-content">${JSON.stringify(manifest)}</script></body></html>`;
}

const VALID = vmd({ schema: "vomad/vmd/1.0", lang: "tr", mode: "sealed", title: "Rapor", blocks: [] });

function setUp(replies: Record<string, Reply[]>, build: BuildOpenResult = fakeBuild, initial: OpenResult = IDLE) {
  const host = fakeHost(replies);
  const viewer = { state: initial, changes: 0 };
  const flow = createOpenFlow({
    invokeCommand: host.invokeCommand,
    buildOpenResult: build,
    setState: (next) => {
      viewer.state = next;
      viewer.changes += 1;
    },
  });
  return { host, viewer, flow };
}

function raise(failure: unknown): BuildOpenResult {
  return () => {
    throw failure;
  };
}

describe("openDocument from the dialog", () => {
  it("asks the dialog with the frozen .vmd options, then reads the chosen path", async () => {
    const { host, viewer, flow } = setUp(
      {
        "dialog.open": [{ value: "C:\\Belgeler\\rapor.vmd" }],
        read_text_file: [{ value: VALID }],
      },
      buildOpenResult,
    );
    await flow.openDocument();
    assert.deepEqual(host.calls, [
      {
        name: "dialog.open",
        args: { options: { multiple: false, filters: [{ name: "Vomad Document", extensions: ["vmd"] }] } },
      },
      { name: "read_text_file", args: { path: "C:\\Belgeler\\rapor.vmd" } },
    ]);
    assert.equal(host.calls[0]?.args["options"], DIALOG_OPTIONS);
    assert.ok(Object.isFrozen(DIALOG_OPTIONS) && Object.isFrozen(DIALOG_OPTIONS.filters?.[0]?.extensions));
    assert.equal(viewer.state.status, "ready");
    assert.equal(viewer.state.label, "rapor.vmd");
    assert.equal(viewer.state.manifest?.title, "Rapor");
  });

  for (const [name, answer] of [
    ["null", null],
    ["the empty text", ""],
    ["a list", ["a.vmd"]],
  ] as const) {
    for (const initial of [IDLE, SHOWN_ERROR, SHOWN_DOCUMENT]) {
      it(`a dialog answering ${name} in state ${initial.status} changes nothing and reads nothing`, async () => {
        const { host, viewer, flow } = setUp({ "dialog.open": [{ value: answer }] }, fakeBuild, initial);
        await flow.openDocument();
        assert.equal(viewer.changes, 0);
        assert.equal(viewer.state, initial);
        assert.deepEqual(
          host.calls.map((call) => call.name),
          ["dialog.open"],
        );
      });
    }
  }

  const failures: { name: string; replies: Record<string, Reply[]>; build?: BuildOpenResult; message: string }[] = [
    {
      name: "dialog request fails",
      replies: { "dialog.open": [{ error: "dialog unavailable" }] },
      message: OPEN_FAILED,
    },
    { name: "bridge missing", replies: { "dialog.open": [{ error: BRIDGE_MISSING }] }, message: OPEN_FAILED },
    {
      name: "read fails with the host's text",
      replies: {
        "dialog.open": [{ value: "/tmp/yok.vmd" }],
        read_text_file: [{ error: "The system cannot find the file specified. (os error 2)" }],
      },
      message: OPEN_FAILED,
    },
    {
      name: "read answers no text",
      replies: { "dialog.open": [{ value: "/tmp/a.vmd" }], read_text_file: [{ value: 42 }] },
      message: OPEN_FAILED,
    },
    {
      name: "no manifest",
      replies: { "dialog.open": [{ value: "/tmp/a.vmd" }], read_text_file: [{ value: "<p>düz metin</p>" }] },
      build: buildOpenResult,
      message: "Geçerli VMD manifest bulunamadı.",
    },
    {
      name: "invalid manifest joins its messages",
      replies: {
        "dialog.open": [{ value: "/tmp/a.vmd" }],
        read_text_file: [
          { value: vmd({ schema: "vomad/vmd/1.0", lang: "t", mode: "sealed", title: "  ", blocks: [{}] }) },
        ],
      },
      build: buildOpenResult,
      message: "lang en az 2 karakter olmalı. · title zorunlu. · Her blok type alanı içermeli.",
    },
    {
      name: "a page too large for the engine",
      replies: {
        "dialog.open": [{ value: "/tmp/a.vmd" }],
        read_text_file: [
          {
            value: vmd({
              schema: "vomad/vmd/1.0",
              lang: "tr",
              mode: "sealed",
              title: "Rapor",
              blocks: [{ type: "markdown", md: "*a* ".repeat(2_001) }],
            }),
          },
        ],
      },
      build: buildOpenResult,
      message:
        "Belge gösterilemeyecek kadar büyük: bir paragraftaki vurgulu parça sayısı 2.001, en çok 2.000 olabilir.",
    },
    {
      name: "rendering raises an error",
      replies: { "dialog.open": [{ value: "/tmp/a.vmd" }], read_text_file: [{ value: VALID }] },
      build: raise(new TypeError("Bilinmeyen blok")),
      message: "Bilinmeyen blok",
    },
    {
      name: "rendering raises something that is no Error",
      replies: { "dialog.open": [{ value: "/tmp/a.vmd" }], read_text_file: [{ value: VALID }] },
      build: raise("boom"),
      message: OPEN_FAILED,
    },
  ];
  for (const { name, replies, build, message } of failures) {
    it(`${name}: replaces a shown document by the error "${message}"`, async () => {
      const { viewer, flow } = setUp(replies, build, SHOWN_DOCUMENT);
      await flow.openDocument();
      assert.deepEqual(viewer.state, { status: "error", message });
    });
  }
});

describe("openDocument with a path", () => {
  it("reads the path without a dialog, and a second open replaces the first", async () => {
    const { host, viewer, flow } = setUp({ read_text_file: [{ value: "eins" }, { value: "zwei" }] });
    await flow.openDocument("/home/ada/bir.vmd");
    assert.equal(viewer.state.label, "bir.vmd");
    await flow.openDocument("/home/ada/iki.vmd");
    assert.deepEqual(viewer.state, fakeBuild("zwei", "iki.vmd"));
    assert.deepEqual(
      host.calls.map((call) => call.name),
      ["read_text_file", "read_text_file"],
    );
  });

  it("shows the open that finishes last, not the one that started last", async () => {
    const slow = deferred();
    const fast = deferred();
    const { viewer, flow } = setUp({ read_text_file: [slow, fast] });
    const first = flow.openDocument("C:/a/ilk.vmd");
    const second = flow.openDocument("C:/a/ikinci.vmd");
    fast.resolve("ikinci");
    await second;
    assert.equal(viewer.state.label, "ikinci.vmd");
    slow.resolve("ilk");
    await first;
    assert.equal(viewer.state.label, "ilk.vmd");
    assert.equal(viewer.changes, 2);
  });
});

describe("openFromCommandLine", () => {
  it("asks cli_open_paths exactly once and opens only the first path", async () => {
    const { host, viewer, flow } = setUp({
      cli_open_paths: [{ value: ["D:\\docs\\a.vmd", "D:\\docs\\b.vmd"] }],
      read_text_file: [{ value: "a" }],
    });
    await flow.openFromCommandLine();
    assert.deepEqual(host.calls, [
      { name: "cli_open_paths", args: {} },
      { name: "read_text_file", args: { path: "D:\\docs\\a.vmd" } },
    ]);
    assert.equal(viewer.state.label, "a.vmd");
  });

  for (const [name, answer] of [
    ["an empty list", []],
    ["an empty first path", ["", "b.vmd"]],
    ["no list", null],
  ] as const) {
    it(`does nothing for ${name}`, async () => {
      const { host, viewer, flow } = setUp({ cli_open_paths: [{ value: answer }] });
      await flow.openFromCommandLine();
      assert.equal(viewer.changes, 0);
      assert.equal(host.calls.length, 1);
    });
  }

  it("leaves the viewer idle and the failure to the caller when the request fails", async () => {
    const { viewer, flow } = setUp({ cli_open_paths: [{ error: BRIDGE_MISSING }] });
    await assert.rejects(flow.openFromCommandLine(), (reason) => reason === BRIDGE_MISSING);
    await flush();
    assert.equal(viewer.state, IDLE);
    assert.equal(viewer.changes, 0);
  });

  it("reports an unreadable command-line document with the viewer's own message", async () => {
    const { viewer, flow } = setUp({
      cli_open_paths: [{ value: ["yok.vmd"] }],
      read_text_file: [{ error: "Das System kann die angegebene Datei nicht finden. (os error 2)" }],
    });
    await flow.openFromCommandLine();
    assert.deepEqual(viewer.state, { status: "error", message: OPEN_FAILED });
  });
});
