// Checks the top-level members of a manifest and the type of each top-level block.

import { isPlainObject, readMember, type JsonMember, type JsonValue } from "./json.ts";
import { MODES, SCHEMA_ID, type Issue, type Manifest, type ValidationResult } from "./manifest.ts";
import { isBlank } from "./trim.ts";

const NOT_AN_OBJECT = "Manifest nesne olmalı.";

export function validateManifest(value: JsonValue): ValidationResult {
  if (!isPlainObject(value)) return { ok: false, issues: [{ path: "", message: NOT_AN_OBJECT }] };

  const issues: Issue[] = [];
  const schema = readMember(value, "schema");
  if (schema !== SCHEMA_ID) issues.push({ path: "schema", message: `Beklenen ${SCHEMA_ID}.` });

  const lang = readMember(value, "lang");
  if (typeof lang !== "string" || lang.length < 2) {
    issues.push({ path: "lang", message: "lang en az 2 karakter olmalı." });
  }

  const mode = readMember(value, "mode");
  if (!(MODES as readonly JsonMember[]).includes(mode)) {
    issues.push({ path: "mode", message: `mode şunlardan biri olmalı: ${MODES.join(", ")}.` });
  }

  if (!isFilledText(readMember(value, "title"))) issues.push({ path: "title", message: "title zorunlu." });

  const blocks = readMember(value, "blocks");
  if (!Array.isArray(blocks)) {
    issues.push({ path: "blocks", message: "blocks dizi olmalı." });
  } else {
    blocks.forEach((block, index) => {
      if (!isPlainObject(block) || !isFilledText(readMember(block, "type"))) {
        issues.push({ path: `blocks[${index}].type`, message: "Her blok type alanı içermeli." });
      }
    });
  }

  return issues.length > 0 ? { ok: false, issues } : { ok: true, manifest: value as Manifest };
}

function isFilledText(value: JsonMember): value is string {
  return typeof value === "string" && !isBlank(value);
}
