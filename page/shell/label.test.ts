import assert from "node:assert/strict";
import { it } from "node:test";
import { labelFromPath } from "./label.ts";

it("takes the text after the last slash or backslash", () => {
  const cases: [string, string][] = [
    ["C:\\Users\\Ada\\Rapor.VMD", "Rapor.VMD"],
    ["/home/ada/belgeler/rapor.vmd", "rapor.vmd"],
    ["C:\\Users/ada\\dir/Yıllık Özet.vmd", "Yıllık Özet.vmd"],
    ["C:/Users\\ada/a.b.vmd", "a.b.vmd"],
    ["rapor.vmd", "rapor.vmd"],
    ["\\\\server\\share\\x.vmd", "x.vmd"],
    ["/klasör/", ""],
  ];
  for (const [path, label] of cases) assert.equal(labelFromPath(path), label, path);
});
