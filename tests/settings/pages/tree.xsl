<?xml version="1.0"?>
<!-- Every node of the log as a style sheet sees it, blank text too, and then the log itself. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="xml" encoding="utf-8"/>
  <xsl:template match="/">
    <nodes>
      <xsl:for-each select="/*//node()">
        <node name="{name()}" position="{count(preceding-sibling::node())}">[<xsl:value-of select="self::text()"/>]</node>
      </xsl:for-each>
      <xsl:copy-of select="/*/node()"/>
    </nodes>
  </xsl:template>
</xsl:stylesheet>
